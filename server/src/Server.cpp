#include "Server.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace tarnwickd {

namespace {

config::ServerConfig loadConfig(const config::DataFolder& folder) {
    return config::loadServerConfig(folder.configFile());
}

// Attachments of exchanges that a previous run did not finish.
void clearSpool(const std::filesystem::path& spool) {
    std::error_code error;
    std::filesystem::remove_all(spool, error);
    std::filesystem::create_directories(spool, error);
}

}  // namespace

asio::ip::tcp::endpoint parseListenAddress(asio::io_context& io, const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) {
        throw std::invalid_argument("listen address \"" + text + "\" is not HOST:PORT");
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port > 65535) {
        throw std::invalid_argument("port \"" + portText + "\" is not a number from 0 to 65535");
    }
    asio::ip::tcp::resolver resolver(io);
    std::error_code resolveError;
    const auto results = resolver.resolve(host.empty() ? "0.0.0.0" : host, portText,
                                          asio::ip::tcp::resolver::passive, resolveError);
    if (resolveError || results.empty()) {
        throw std::invalid_argument("cannot resolve \"" + host + "\": " + resolveError.message());
    }
    return results.begin()->endpoint();
}

Server::Server(const config::DataFolder& folder, const ServeOptions& options)
    : m_state(loadConfig(folder), folder),
      m_log(folder.logFolder(), options.logToStandardError),
      m_dispatcher(m_state, m_log),
      m_spooler(options.spooler) {
    clearSpool(m_state.folder.spoolFolder());
    const std::string listen = options.listen.value_or(m_state.config.listenHost + ":" +
                                                      std::to_string(m_state.config.listenPort));
    wire::ListenerLimits limits;
    limits.maxAttachmentBytes = m_state.config.maxUploadBytes;
    limits.readTimeout = m_state.config.readTimeout;
    limits.spoolFolder = m_state.folder.spoolFolder();
    m_listener = std::make_unique<wire::Listener>(
        m_io, parseListenAddress(m_io, listen), limits,
        [this](wire::IncomingMessage& message) { return m_dispatcher.handle(message); });
}

Server::~Server() {
    stop();
    wait();
}

void Server::start() {
    m_listener->start();
    m_log.note("tarnwickd listening on port " + std::to_string(port()) + ", data folder " +
               m_state.folder.root.string());
    for (int i = 0; i < m_state.config.workers; ++i) m_workers.emplace_back([this] { m_io.run(); });
    if (m_spooler) m_state.spooler.start([this](const std::string& text) { m_log.note(text); });
}

void Server::stop() {
    m_listener->stop();
    asio::post(m_io, [this] {
        if (m_signals) m_signals->cancel();
    });
}

void Server::wait() {
    for (auto& worker : m_workers) {
        if (worker.joinable()) worker.join();
    }
    m_workers.clear();
    // The workers leave once nothing is pending, but a stop may post a last handler just
    // after that. Run what is left here, so that no exchange outlives the listener it
    // reports to.
    m_io.restart();
    m_io.run();
    m_state.spooler.stop();
}

int Server::serveUntilSignal() {
    m_signals.emplace(m_io, SIGTERM, SIGINT);
    m_signals->async_wait([this](const std::error_code& error, int signal) {
        if (error) return;
        m_log.note("signal " + std::to_string(signal) + ": finishing the exchanges in flight");
        stop();
    });
    start();
    wait();
    m_log.note("tarnwickd stopped");
    return 0;
}

}  // namespace tarnwickd
