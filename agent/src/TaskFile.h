#pragma once
// The task file: rows 1 to 20 of each setting in sections "Tab<setting>-<row>".

#include <array>
#include <optional>
#include <string>

#include "AgentSettings.h"
#include "twplatform/PrivateProfile.h"

namespace twagent {

inline constexpr int kRowsPerSetting = 20;

struct TaskRow {
    bool enabled = false;       // Exec: 1 enables, any other number disables
    std::string command{};      // Command, as written (quotes still there)
    std::string arguments{};    // Arg, appended to the command line
    bool watch = false;         // Watch: 0 runs always, any other number watches
    std::string watchFolder{};  // WatchFolder, as written
    std::string extensions{};   // Ext: "tif,pdf"
    std::string comment{};      // Comment, not used for running
};

using SettingRows = std::array<TaskRow, kRowsPerSetting>;
using TaskRows = std::array<SettingRows, kSettingCount>;

// nullopt when a row lacks Exec or Watch (missing or empty): the file is not
// in the agent's format.
std::optional<TaskRows> readTaskRows(const twplatform::PrivateProfile& profile);

}  // namespace twagent
