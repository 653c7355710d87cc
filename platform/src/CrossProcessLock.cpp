#include "twplatform/CrossProcessLock.h"

#include <algorithm>
#include <thread>

#include "FileLocking.h"

namespace twplatform {

CrossProcessLock::CrossProcessLock(std::filesystem::path lockFile)
    : path_(std::move(lockFile)), fd_(detail::openLockFile(path_)) {}

CrossProcessLock::~CrossProcessLock() { unlock(); }

bool CrossProcessLock::tryLockFor(std::chrono::milliseconds timeout) {
    if (held_) return true;
    // The kernel offers no timed wait for these locks, so poll with a short,
    // growing pause: waits are bounded and short (the system log waits 1.5 s).
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (!detail::tryExclusiveLock(fd_.get(), path_)) {
        const auto now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    held_ = true;
    return true;
}

void CrossProcessLock::unlock() noexcept {
    if (!held_) return;
    detail::releaseLock(fd_.get());
    held_ = false;
}

}  // namespace twplatform
