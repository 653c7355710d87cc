#pragma once
// Start-up and end of the agent: single instance, folders, settings, the start
// and end lines of the log, the task rows, and the scheduler in between.

#include <filesystem>
#include <optional>
#include <string>

#include "AgentOptions.h"
#include "Schedule.h"

namespace twagent {

struct AgentEnvironment {
    std::filesystem::path programFolder;  // empty: it could not be determined
    std::optional<std::string> dataDir;   // the registry's DataDir
    WallClock clock = std::chrono::system_clock::now;
};

// The current process's environment.
AgentEnvironment currentEnvironment();

// Runs the agent until `stopFd` becomes readable. Start-up failures show their
// message (caption "警告") on standard error and return 1.
int runAgent(const AgentOptions& options, const AgentEnvironment& environment, int stopFd);

}  // namespace twagent
