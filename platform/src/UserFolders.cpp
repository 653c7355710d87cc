/*
 * Works out the user's home, data and config folders. Home comes from HOME, then from this user's
 * password entry, then falls back to the system temp folder. The data and config folders prefer
 * the tool's own variable, then the XDG one, then a default under home. A path taken from
 * XDG_DATA_HOME is returned as it is, while the config folder gets a "tarnwick" subfolder in every
 * case except its own variable.
 */
#include "twplatform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace twplatform {
namespace {

// An unset variable and an empty one both give "", so every caller treats an empty variable as
// unset.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::filesystem::path homeFolder() {
    if (std::string home = environmentValue("HOME"); !home.empty()) return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the limit is indeterminate, so a fixed 16384-byte buffer is used
    // then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::filesystem::path roamingDataFolder() {
    if (std::string own = environmentValue("TARNWICK_DATA_HOME"); !own.empty()) return own;
    if (std::string xdg = environmentValue("XDG_DATA_HOME"); !xdg.empty()) return xdg;
    return homeFolder() / ".local" / "share";
}

std::filesystem::path userConfigFolder() {
    if (std::string own = environmentValue("TARNWICK_USER_DIR"); !own.empty()) return own;
    if (std::string xdg = environmentValue("XDG_CONFIG_HOME"); !xdg.empty()) return std::filesystem::path(xdg) / "tarnwick";
    return homeFolder() / ".config" / "tarnwick";
}

}  // namespace twplatform
