#pragma once
// The per-user roaming data folder: $TARNWICK_DATA_HOME, else $XDG_DATA_HOME, else
// $HOME/.local/share (the home folder from the user database when HOME is unset).

#include <filesystem>

namespace jobcore_support {

std::filesystem::path roamingDataFolder();

}  // namespace jobcore_support
