/*
 * Runs a demo tarnwickd server in a temporary folder. The constructor initialises a demo data
 * folder, can empty its printer model list, starts the server on a free loopback port and waits
 * until the port accepts connections. Stop_ ends the server, first with SIGTERM and then by force,
 * and deletes the folder; both the destructor and a failed constructor go through it.
 */
#include "DemoTarnwickd.h"

#include "TemporaryClientHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "twplatform/UniqueFd.h"

namespace plottest {

namespace {

using namespace std::chrono_literals;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A port nobody listens on right now (the kernel's pick for a socket bound to port 0).
int FreePort() {
    const twplatform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (!socket || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    return ntohs(address.sin_port);
}

// A successful connect is taken to mean the server is listening; the probe socket closes as soon
// as the function returns.
bool Accepts(int port) {
    const twplatform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in address = Loopback(port);
    return socket && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::string ProgramPath() { return TARNWICKD_PROGRAM; }

// Clears every child of TarnwickServer/Models and writes the file back in place, so the server
// starts with no printer models; if that node is absent, nothing is cleared.
void RemovePrinterModels(const std::filesystem::path& serverXml) {
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(serverXml.string());
    if (GfxNode* models = document.getChild("TarnwickServer/Models")) models->clear();
    gfxWriteXmlFile(document, serverXml.string());
}

// Waits for the program, at most `limit`; nullopt when it is still running.
std::optional<twplatform::ExitStatus> WaitAtMost(twplatform::Process& process, std::chrono::seconds limit) {
    // A one-shot monotonic timer, because it_interval stays zero. If the timer cannot be created
    // or armed, the wait has no time limit.
    const twplatform::UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC));
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(limit.count());
    if (!timer || ::timerfd_settime(timer.get(), 0, &expiry, nullptr) != 0) return process.wait();
    return process.waitUnless(timer.get());
}

}  // namespace

// The destructor does not run when a constructor throws, so Stop_ is called here to end a server
// that has already started and to remove the folder before rethrowing.
DemoTarnwickd::DemoTarnwickd(bool withPrinterModels) : m_folder(MakeTemporaryFolder("tarnwick-plotmodel-server")) {
    try {
        Start_(withPrinterModels);
    } catch (...) {
        Stop_();
        throw;
    }
}

void DemoTarnwickd::Start_(bool withPrinterModels) {
    const std::string data = (m_folder / "data").string();
    const twplatform::ProcessOutcome init = twplatform::runProcess({ProgramPath(), {"init", data, "--demo"}});
    if (!init.started() || init.exit.code != 0) throw std::runtime_error("tarnwickd init --demo failed");
    if (!withPrinterModels) RemovePrinterModels(m_folder / "data" / "server.xml");

    m_port = FreePort();
    m_server.emplace(twplatform::Process::start(
        {ProgramPath(), {"serve", data, "--listen", "127.0.0.1:" + std::to_string(m_port)}}));
    // Polls every 20 ms for up to 10 s, because the process can take a while after it starts
    // before it listens on the port.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!Accepts(m_port)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("tarnwickd did not start listening");
        std::this_thread::sleep_for(20ms);
    }
}

DemoTarnwickd::~DemoTarnwickd() { Stop_(); }

// After SIGTERM the server gets 10 s to exit; then it is sent SIGKILL and waited on without a
// limit so the child is reaped. Errors from removing the folder are ignored because this runs in
// the destructor and must not throw.
void DemoTarnwickd::Stop_() noexcept {
    if (m_server) {
        ::kill(m_server->pid(), SIGTERM);
        if (!WaitAtMost(*m_server, 10s)) {
            ::kill(m_server->pid(), SIGKILL);
            m_server->wait();
        }
        m_server.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace plottest
