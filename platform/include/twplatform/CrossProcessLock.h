#pragma once
// A lock shared by processes through a lock file. It uses Linux open-file-
// description locks (fcntl F_OFD_SETLK): each instance opens the file itself,
// so two instances exclude each other whether they live in different processes
// or in different threads of one process, and the kernel releases the lock when
// its holder dies. One instance is not meant to be shared between threads; give
// each thread its own, or guard it with a std::mutex.

#include <chrono>
#include <filesystem>

#include "twplatform/UniqueFd.h"

namespace twplatform {

class CrossProcessLock {
public:
    // Creates the missing parent folders and the lock file; throws
    // std::system_error naming the file when it cannot.
    explicit CrossProcessLock(std::filesystem::path lockFile);
    CrossProcessLock(const CrossProcessLock&) = delete;
    CrossProcessLock& operator=(const CrossProcessLock&) = delete;
    CrossProcessLock(CrossProcessLock&&) = delete;
    CrossProcessLock& operator=(CrossProcessLock&&) = delete;
    ~CrossProcessLock();

    // Waits up to `timeout` for the lock; false on time-out. True at once when
    // this instance already holds it. Throws std::system_error on a failure
    // other than contention.
    bool tryLockFor(std::chrono::milliseconds timeout);
    void unlock() noexcept;  // no-op when not held
    bool held() const noexcept { return held_; }
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
    UniqueFd fd_;
    bool held_ = false;
};

}  // namespace twplatform
