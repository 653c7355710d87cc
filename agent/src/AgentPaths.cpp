/*
 * Derives the four agent file locations from one base folder, taken from the registry's DataDir or
 * else the program folder.
 */
#include "AgentPaths.h"

#include "ProfileValues.h"
#include "twplatform/RegistryStore.h"

namespace twagent {

AgentPaths agentPaths(const std::optional<std::string>& dataDir, const std::filesystem::path& programFolder) {
    // A DataDir of "data\tw" becomes base "data/tw/Agent" through configuredPath. A missing or
    // empty DataDir uses the program folder itself, without an Agent subfolder.
    const std::filesystem::path base =
        (dataDir && !dataDir->empty()) ? configuredPath(*dataDir) / "Agent" : programFolder;
    AgentPaths paths;
    paths.taskFile = base / "ComTask.ini";
    paths.settingsFile = base / "TarnwickClientAgent.ini";
    paths.logFolder = base / "log";
    paths.logFile = paths.logFolder / "TarnwickClientAgent.log";
    return paths;
}

std::optional<std::string> registryDataDir() {
    return twplatform::readRegistryValue(twplatform::kClientRegistryKey, "DataDir");
}

}  // namespace twagent
