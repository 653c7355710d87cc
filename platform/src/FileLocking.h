#pragma once
// Lock-file helpers shared by the cross-process and single-instance locks.

#include <filesystem>

#include "twplatform/UniqueFd.h"

namespace twplatform::detail {

// Opens (creating it and its missing parent folders) a lock file for writing.
// Throws std::system_error naming the file.
UniqueFd openLockFile(const std::filesystem::path& file);

// One attempt at an exclusive open-file-description lock on the whole file.
// False when someone else holds it; throws std::system_error on other errors.
bool tryExclusiveLock(int fd, const std::filesystem::path& file);

void releaseLock(int fd) noexcept;

}  // namespace twplatform::detail
