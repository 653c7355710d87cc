/*
 * Chooses the per-user data folder from the environment and treats a variable that is set but
 * empty as unset. For the home folder, it falls back to the user database and then to the
 * temporary folder.
 */
#include "support/RoamingDataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace jobcore_support {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::filesystem::path homeFolder() {
    const std::string home = environmentValue("HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may report no limit (-1), in which case 16384 bytes are used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // temp_directory_path throws filesystem_error when no temporary folder can be found.
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path roamingDataFolder() {
    if (std::string own = environmentValue("TARNWICK_DATA_HOME"); !own.empty()) return own;
    if (std::string xdg = environmentValue("XDG_DATA_HOME"); !xdg.empty()) return xdg;
    return homeFolder() / ".local" / "share";
}

}  // namespace jobcore_support
