#pragma once
// The per-user folders the programs keep their files in.

#include <filesystem>

namespace twplatform {

// $HOME, else the home folder of the user database, else the temporary folder.
std::filesystem::path homeFolder();

// The roaming application data folder: $TARNWICK_DATA_HOME, else $XDG_DATA_HOME, else
// <home>/.local/share.
std::filesystem::path roamingDataFolder();

// The per-user configuration folder: $TARNWICK_USER_DIR, else $XDG_CONFIG_HOME/tarnwick,
// else <home>/.config/tarnwick. Not created here.
std::filesystem::path userConfigFolder();

}  // namespace twplatform
