#include "FileLocking.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace twplatform::detail {
namespace {

struct flock wholeFile(short type) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;  // to the end, however long the file grows
    region.l_pid = 0;  // required by open-file-description locks
    return region;
}

}  // namespace

UniqueFd openLockFile(const std::filesystem::path& file) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw std::system_error(error, "cannot create the folder of lock file " + file.string());
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd) throw std::system_error(errno, std::generic_category(), "cannot open lock file " + file.string());
    return fd;
}

bool tryExclusiveLock(int fd, const std::filesystem::path& file) {
    struct flock region = wholeFile(F_WRLCK);
    while (::fcntl(fd, F_OFD_SETLK, &region) == -1) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throw std::system_error(errno, std::generic_category(), "cannot lock " + file.string());
    }
    return true;
}

void releaseLock(int fd) noexcept {
    struct flock region = wholeFile(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &region);
}

}  // namespace twplatform::detail
