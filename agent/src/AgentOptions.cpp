/*
 * Turns the command-line arguments into AgentOptions: help and version requests, the run-at-start
 * flag, and the list of arguments reported as ignored.
 */
#include "AgentOptions.h"

#include "twplatform/CommandLine.h"

#ifndef TARNWICK_VERSION
// A build without a version definition reports its version as "unknown".
#define TARNWICK_VERSION "unknown"
#endif

namespace twagent {
namespace {

bool isRunAtStart(const std::string& argument) {
    return argument == "/f" || argument == "/F" || argument == "-f" || argument == "-F";
}

}  // namespace

AgentOptions parseAgentOptions(const std::vector<std::string>& arguments) {
    AgentOptions options;
    for (const std::string& argument : arguments) {
        // Help and version are recognised only when isOptionArgument accepts the argument, and the
        // word compared is whatever optionWord extracts.
        const bool option = twplatform::isOptionArgument(argument, {"f", "F", "?"});
        const std::string_view word = twplatform::optionWord(argument);
        if (option && (word == "help" || word == "h" || word == "?")) {
            options.showHelp = true;
        } else if (option && word == "version") {
            options.showVersion = true;
        } else if (!isRunAtStart(argument) || arguments.size() != 1) {
            options.ignored.push_back(argument);
        }
    }
    // Only a lone run-at-start option counts, as it always did.
    options.runAtStart = arguments.size() == 1 && isRunAtStart(arguments.front());
    return options;
}

std::string agentUsage() {
    return "Usage: TarnwickClientAgentSv [/f]\n"
           "\n"
           "QUILLON TarnwickClient Agent: runs the command rows of its task file on two\n"
           "schedules, optionally only when a watch folder holds files with given\n"
           "extensions. It stays in the foreground until SIGTERM or SIGINT.\n"
           "\n"
           "  /f, -f       run both settings once at start (only as the sole argument)\n"
           "  --version    print the version and exit\n"
           "  --help, /?   print this help and exit\n"
           "\n"
           "Files: <DataDir>/Agent/ComTask.ini, TarnwickClientAgent.ini and log/, where\n"
           "DataDir is read from [SOFTWARE\\VORAN\\QUILLON\\TarnwickClient] of the registry\n"
           "file ($TARNWICK_REGISTRY, else /etc/tarnwick/registry.ini); without it, the\n"
           "folder of this program. Only one agent runs per $XDG_RUNTIME_DIR (else /tmp).\n";
}

// The version text ends with a line feed, because main prints it without adding one.
std::string agentVersion() { return std::string("QUILLON TarnwickClient AgentSv ") + TARNWICK_VERSION + "\n"; }

}  // namespace twagent
