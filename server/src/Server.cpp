#include "Server.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "cli/CommandLine.h"

namespace tarnwickd {

namespace {

config::ServerConfig loadConfig(const config::DataFolder& folder) {
    return config::loadServerConfig(folder.configFile());
}

// A folder that `init` never made gets told so, before anything is created in it.
std::filesystem::path requireDataFolder(const config::DataFolder& folder) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder.databaseFile(), error) ||
        !std::filesystem::is_regular_file(folder.configFile(), error)) {
        throw std::runtime_error(folder.root.string() + " is not a data folder of tarnwickd (no " +
                                 folder.databaseFile().filename().string() + " and " +
                                 folder.configFile().filename().string() + "): create it with \"tarnwickd init " +
                                 folder.root.string() + "\" first");
    }
    return folder.lockFile();
}

// Descriptors the server needs besides its connections: database connections, log and
// spool files, the listening socket.
constexpr std::size_t kDescriptorsBesidesConnections = 64;

// The connection cap the descriptor limit allows: the soft limit is raised towards the
// hard one when it is lower than the cap needs, and the cap lowered (with a log line)
// when even the hard limit does not reach.
std::size_t connectionsWithinDescriptorLimit(std::size_t wanted, log::ExchangeLog& log) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    const rlim_t needed = static_cast<rlim_t>(wanted + kDescriptorsBesidesConnections);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return wanted;
    const std::size_t allowed =
        limit.rlim_cur > 2 * kDescriptorsBesidesConnections ? limit.rlim_cur - kDescriptorsBesidesConnections
                                                            : std::max<std::size_t>(1, limit.rlim_cur / 2);
    log.note("the descriptor limit is " + std::to_string(limit.rlim_cur) + ": at most " + std::to_string(allowed) +
             " connections at once instead of " + std::to_string(wanted) + " (raise LimitNOFILE)");
    return allowed;
}

// Attachments of exchanges that a previous run did not finish.
void clearSpool(const std::filesystem::path& spool) {
    std::error_code error;
    std::filesystem::remove_all(spool, error);
    std::filesystem::create_directories(spool, error);
}

}  // namespace

asio::ip::tcp::endpoint parseListenAddress(asio::io_context& io, const std::string& text) {
    const cli::ListenAddress address = cli::splitListenAddress(text);
    asio::ip::tcp::resolver resolver(io);
    std::error_code resolveError;
    const auto results = resolver.resolve(address.host.empty() ? "0.0.0.0" : address.host,
                                          std::to_string(address.port), asio::ip::tcp::resolver::passive,
                                          resolveError);
    if (resolveError || results.empty()) {
        throw std::invalid_argument("cannot resolve \"" + address.host + "\": " + resolveError.message());
    }
    return results.begin()->endpoint();
}

Server::Server(const config::DataFolder& folder, const ServeOptions& options)
    : m_folderLock(requireDataFolder(folder)),
      m_state(loadConfig(folder), folder),
      m_log(folder.logFolder(), options.logToStandardError),
      m_dispatcher(m_state, m_log),
      m_spooler(options.spooler) {
    clearSpool(m_state.folder.spoolFolder());
    const std::string listen = options.listen.value_or(m_state.config.listenHost + ":" +
                                                      std::to_string(m_state.config.listenPort));
    const auto& config = m_state.config;
    wire::ListenerLimits limits;
    limits.maxXmlBytes = config.maxRequestBytes;
    limits.maxXmlBytesBeforeSignIn = config.maxRequestBytesBeforeSignIn;
    limits.maxAttachmentBytes = config.maxUploadBytes;
    limits.readTimeout = config.readTimeout;
    limits.spoolFolder = m_state.folder.spoolFolder();
    limits.maxConnections = connectionsWithinDescriptorLimit(config.maxConnections, m_log);
    limits.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    wire::ExchangeHandlers handlers;
    handlers.answer = [this](wire::IncomingMessage& message) { return m_dispatcher.handle(message); };
    handlers.admit = [this](std::string_view xmlStart, const std::string& peer) {
        return m_dispatcher.admit(xmlStart, peer);
    };
    handlers.note = [this](const std::string& text) { m_log.note(text); };
    m_listener = std::make_unique<wire::Listener>(m_io, parseListenAddress(m_io, listen), limits, std::move(handlers));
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
