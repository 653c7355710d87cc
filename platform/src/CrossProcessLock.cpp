#include "twplatform/CrossProcessLock.h"

#include "FileLocking.h"

namespace twplatform {
namespace {

constexpr off_t kLockByte = 0;
constexpr off_t kTurnstileByte = 1;

}  // namespace

CrossProcessLock::CrossProcessLock(std::filesystem::path lockFile)
    : path_(std::move(lockFile)), fd_(detail::openLockFile(path_)) {}

CrossProcessLock::~CrossProcessLock() { unlock(); }

bool CrossProcessLock::tryLockFor(std::chrono::milliseconds timeout) {
    if (held_) return true;
    // Waiters queue at a turnstile byte before they wait for the lock byte. A holder
    // that lets go and wants the lock again meets the turnstile held by the waiter,
    // so the waiter gets its turn instead of losing every race to a busy holder.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!detail::waitByteLock(fd_.get(), kTurnstileByte, path_, deadline)) return false;
    try {
        held_ = detail::waitByteLock(fd_.get(), kLockByte, path_, deadline);
    } catch (...) {
        detail::releaseByteLock(fd_.get(), kTurnstileByte);
        throw;
    }
    detail::releaseByteLock(fd_.get(), kTurnstileByte);
    return held_;
}

void CrossProcessLock::unlock() noexcept {
    if (!held_) return;
    detail::releaseByteLock(fd_.get(), kLockByte);
    held_ = false;
}

}  // namespace twplatform
