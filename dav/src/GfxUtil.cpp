#include "dav/GfxUtil.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string GfxUserPath::GetUserPath() {
    if (std::string dir = environmentValue("TARNWICK_USER_DIR"); !dir.empty()) return dir;
    std::string config = environmentValue("XDG_CONFIG_HOME");
    if (config.empty()) config = environmentValue("HOME") + "/.config";
    return config + "/tarnwick";
}

long long GfxFile::length(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}
