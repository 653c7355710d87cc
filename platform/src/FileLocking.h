#pragma once
// Lock-file helpers shared by the cross-process and single-instance locks.

#include <sys/types.h>

#include <chrono>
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

// Exclusive locks on single bytes of a lock file, for locks built of several.
// waitByteLock waits in the kernel until the deadline, so that a waiter is woken
// the moment the holder lets go; false at the deadline.
bool waitByteLock(int fd, off_t byte, const std::filesystem::path& file,
                  std::chrono::steady_clock::time_point deadline);
void releaseByteLock(int fd, off_t byte) noexcept;

}  // namespace twplatform::detail
