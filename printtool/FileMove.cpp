/*
 * Moves a file without replacing an existing target: an exclusive rename first, then a hard link
 * followed by unlinking the source, then a copy that is synced before the source is removed. After
 * a rename or a link both folders are synced, after a copy the target's folder, so the new entries
 * survive a crash.
 */
#include "FileMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "twplatform/UniqueFd.h"

namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Makes a rename or a new entry in the folder durable; a folder that cannot be synced
// is no reason to call the move failed.
void syncFolder(const fs::path& folder) {
    // An empty folder stands for the current directory, as for a bare file name whose parent_path
    // is empty.
    const twplatform::UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) (void)::fsync(fd.get());
}

std::error_code syncFile(const fs::path& path) {
    const twplatform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A failure to open and a failure to sync both report errno, as left by whichever call failed.
    if (!fd || ::fsync(fd.get()) != 0) return lastError();
    return {};
}

// For file systems without an exclusive rename: a second name, then the first one goes.
std::error_code linkThenUnlink(const fs::path& from, const fs::path& to) {
    // link fails with EEXIST when the target is there, which keeps the no-replace rule without
    // renameat2.
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    if (::unlink(from.c_str()) != 0) {
        // The source could not be removed, so the second name is dropped again and the file keeps
        // only its first name.
        const std::error_code error = lastError();
        (void)::unlink(to.c_str());
        return error;
    }
    return {};
}

std::error_code copyThenRemove(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // copy_options::none makes copy_file fail when the target exists; a false result without an
    // error code is reported as EEXIST.
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) return error ? error : std::make_error_code(std::errc::file_exists);
    // A copy that cannot be synced is removed and reported as an I/O error whatever the removal
    // gives; the source is untouched.
    if ((error = syncFile(to))) {
        fs::remove(to, error);
        return std::make_error_code(std::errc::io_error);
    }
    syncFolder(to.parent_path());
    // If the source cannot be removed the copy goes, so the file does not remain under both names.
    if (!fs::remove(from, error)) {
        const std::error_code removeError = error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
        fs::remove(to, error);
        return removeError;
    }
    return {};
}

}  // namespace

std::error_code moveFileWithoutReplacing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        error = lastError();
        // EINVAL or ENOSYS means renameat2 or its flag is not supported here, so the link route is
        // tried instead.
        if (error == std::errc::invalid_argument || error == std::errc::function_not_supported) {
            error = linkThenUnlink(from, to);
        }
        // EXDEV from either the rename or the link means the two folders lie on different file
        // systems, where only a copy can move the file.
        if (error == std::errc::cross_device_link) return copyThenRemove(from, to);
        if (error) return error;
    }
    syncFolder(to.parent_path());
    syncFolder(from.parent_path());
    return {};
}
