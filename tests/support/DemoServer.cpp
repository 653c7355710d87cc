/*
 * Starts a private tarnwickd for tests. The constructors create a temporary folder, then Start_
 * runs init, lets the caller adjust the data, picks a free loopback port and starts serve, polling
 * until it accepts connections. Stop_ ends the server and deletes the folder; it runs from the
 * destructor and, when Start_ throws, from the constructor.
 */
#include "support/DemoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/Loopback.h"
#include "twplatform/UniqueFd.h"

namespace tarnwick_test {
namespace {

using namespace std::chrono_literals;

// A successful connect means the server is listening; the socket closes again when it goes out of
// scope.
bool accepts(int port) {
    const twplatform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopbackAddress(port);
    return socket && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::filesystem::path temporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-demo-server-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Waits for the program, at most `limit`; nullopt when it is still running.
std::optional<twplatform::ExitStatus> waitAtMost(twplatform::Process& process, std::chrono::seconds limit) {
    const twplatform::UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC));
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(limit.count());
    // When the timer cannot be made or armed, the wait has no time limit.
    if (!timer || ::timerfd_settime(timer.get(), 0, &expiry, nullptr) != 0) return process.wait();
    return process.waitUnless(timer.get());
}

}  // namespace

DemoServer::DemoServer(const std::function<void(const std::filesystem::path&)>& adjust) : DemoServer({}, adjust) {}

DemoServer::DemoServer(std::vector<std::string> initOptions,
                       const std::function<void(const std::filesystem::path&)>& adjust)
    : m_folder(temporaryFolder()), m_data(m_folder / "data") {
    // A constructor that throws never runs the destructor, so Stop_ is called here to kill a
    // started server and remove the folder before rethrowing.
    try {
        Start_(initOptions, adjust);
    } catch (...) {
        Stop_();
        throw;
    }
}

DemoServer::DemoServer(Spooler spooler, const std::function<void(const std::filesystem::path&)>& adjust)
    : m_folder(temporaryFolder()), m_data(m_folder / "data"), m_spooler(spooler) {
    try {
        Start_({}, adjust);
    } catch (...) {
        Stop_();
        throw;
    }
}

DemoServer::~DemoServer() { Stop_(); }

DemoServer& DemoServer::shared() {
    // Created on first call and destroyed at program exit, which stops the server.
    static DemoServer server;
    return server;
}

void DemoServer::Start_(const std::vector<std::string>& initOptions,
                        const std::function<void(const std::filesystem::path&)>& adjust) {
    std::vector<std::string> arguments{"init", m_data.string(), "--demo"};
    arguments.insert(arguments.end(), initOptions.begin(), initOptions.end());
    const twplatform::ProcessOutcome init = twplatform::runProcess({TARNWICKD_PROGRAM, arguments});
    if (!init.started() || init.exit.code != 0) throw std::runtime_error("tarnwickd init --demo failed");
    // adjust runs after init and before serve starts, so the server reads the changed files.
    if (adjust) adjust(m_data);

    m_port = freeLoopbackPort();
    std::vector<std::string> serve{"serve", m_data.string(), "--listen", "127.0.0.1:" + std::to_string(m_port)};
    if (m_spooler == Spooler::Off) serve.emplace_back("--no-spooler");
    m_server.emplace(twplatform::Process::start({TARNWICKD_PROGRAM, serve}));
    // Polls every 20 ms for up to 15 s; on time-out the throw reaches the constructor's catch,
    // which stops the started process.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!accepts(m_port)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("tarnwickd did not start listening");
        std::this_thread::sleep_for(20ms);
    }
}

void DemoServer::Stop_() noexcept {
    if (m_server) {
        ::kill(m_server->pid(), SIGTERM);
        // SIGTERM gets 10 s to end the server; only after that is it killed and reaped.
        if (!waitAtMost(*m_server, 10s)) {
            ::kill(m_server->pid(), SIGKILL);
            m_server->wait();
        }
        m_server.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace tarnwick_test
