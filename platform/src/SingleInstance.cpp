/*
 * Allows one instance per name by holding an exclusive lock on <name>.lock in $XDG_RUNTIME_DIR,
 * else /tmp; the returned object holds the locked descriptor.
 */
#include "twplatform/SingleInstance.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FileLocking.h"

namespace twplatform {

std::filesystem::path SingleInstanceLock::lockFileFor(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = (runtime != nullptr && *runtime != '\0') ? runtime : "/tmp";
    return folder / (std::string(name) + ".lock");
}

std::optional<SingleInstanceLock> SingleInstanceLock::acquire(std::string_view name) {
    const std::filesystem::path file = lockFileFor(name);
    UniqueFd fd = detail::openLockFile(file);
    if (!detail::tryExclusiveLock(fd.get(), file)) return std::nullopt;
    // The holder's process id, for people looking for the running instance.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps digits of a longer older pid from trailing the new one; a failed
    // write still leaves the lock held.
    if (::ftruncate(fd.get(), 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd.get(), pid.data(), pid.size(), 0);
    }
    return SingleInstanceLock(std::move(fd));
}

}  // namespace twplatform
