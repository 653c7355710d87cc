#pragma once
// Keeps a program to one running instance per user session: an exclusive lock
// on "<name>.lock" in $XDG_RUNTIME_DIR (else /tmp), held while the returned
// object lives and released by the kernel if the process dies.

#include <filesystem>
#include <optional>
#include <string_view>

#include "twplatform/UniqueFd.h"

namespace twplatform {

class SingleInstanceLock {
public:
    // nullopt when another instance holds the lock. Throws std::system_error
    // naming the file when the lock file cannot be opened at all.
    static std::optional<SingleInstanceLock> acquire(std::string_view name);

    // The lock file used for `name` under the current environment.
    static std::filesystem::path lockFileFor(std::string_view name);

    SingleInstanceLock(SingleInstanceLock&&) noexcept = default;
    SingleInstanceLock& operator=(SingleInstanceLock&&) noexcept = default;

private:
    explicit SingleInstanceLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

}  // namespace twplatform
