#pragma once
// The agent's command line.

#include <string>
#include <vector>

namespace twagent {

struct AgentOptions {
    bool runAtStart = false;  // exactly one argument, "/f" or "-f" (either case)
    bool showHelp = false;
    bool showVersion = false;
    std::vector<std::string> ignored;  // arguments that mean nothing to the agent
};

AgentOptions parseAgentOptions(const std::vector<std::string>& arguments);

std::string agentUsage();
std::string agentVersion();

}  // namespace twagent
