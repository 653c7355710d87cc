/*
 * Two small helpers: the user configuration folder as a string, and a regular file's size.
 */
#include "dav/GfxUtil.h"

#include <sys/stat.h>

#include "twplatform/UserFolders.h"

std::string GfxUserPath::GetUserPath() { return twplatform::userConfigFolder().string(); }

long long GfxFile::length(const std::string& path) {
    struct stat status {};
    // Returns -1 for a missing path and for anything that is not a regular file, such as a
    // directory.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}
