#pragma once
// Where the agent finds its files: under "<DataDir>/Agent" when the registry
// names a data folder, else beside the program.

#include <filesystem>
#include <optional>
#include <string>

namespace twagent {

struct AgentPaths {
    std::filesystem::path taskFile;      // ComTask.ini
    std::filesystem::path settingsFile;  // TarnwickClientAgent.ini
    std::filesystem::path logFolder;     // log
    std::filesystem::path logFile;       // log/TarnwickClientAgent.log
};

// `dataDir` is the registry's DataDir value (missing or empty: program folder).
AgentPaths agentPaths(const std::optional<std::string>& dataDir, const std::filesystem::path& programFolder);

// The registry's DataDir for the client key, as the store has it now.
std::optional<std::string> registryDataDir();

}  // namespace twagent
