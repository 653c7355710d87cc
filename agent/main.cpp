// TarnwickClientAgentSv: stays in the foreground so that systemd or a terminal
// supervises it; SIGTERM and SIGINT end it cleanly.

#include <signal.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "AgentApp.h"
#include "AgentOptions.h"
#include "twplatform/UniqueFd.h"

namespace {

// Blocks SIGTERM and SIGINT in every thread (workers inherit the mask) and
// turns them into a readable descriptor for the event loop.
twplatform::UniqueFd stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return {};
    return twplatform::UniqueFd(::signalfd(-1, &signals, SFD_CLOEXEC));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const twagent::AgentOptions options = twagent::parseAgentOptions(arguments);
    if (options.showHelp) {
        std::cout << twagent::agentUsage();
        return 0;
    }
    if (options.showVersion) {
        std::cout << twagent::agentVersion();
        return 0;
    }
    for (const std::string& argument : options.ignored) {
        std::cerr << "TarnwickClientAgentSv: ignoring argument \"" << argument << "\" (see --help)\n";
    }

    const twplatform::UniqueFd stop = stopSignals();
    if (!stop) {
        std::cerr << "TarnwickClientAgentSv: cannot watch for SIGTERM: " << std::strerror(errno) << "\n";
        return 1;
    }
    return twagent::runAgent(options, twagent::currentEnvironment(), stop.get());
}
