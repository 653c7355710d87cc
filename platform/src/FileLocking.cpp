#include "FileLocking.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace twplatform::detail {
namespace {

// length 0: to the end, however long the file grows.
struct flock lockRegion(short type, off_t start, off_t length) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = start;
    region.l_len = length;
    region.l_pid = 0;  // required by open-file-description locks
    return region;
}

struct flock wholeFile(short type) { return lockRegion(type, 0, 0); }

bool trySetLock(int fd, struct flock region, const std::filesystem::path& file) {
    while (::fcntl(fd, F_OFD_SETLK, &region) == -1) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throw std::system_error(errno, std::generic_category(), "cannot lock " + file.string());
    }
    return true;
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

bool tryExclusiveLock(int fd, const std::filesystem::path& file) { return trySetLock(fd, wholeFile(F_WRLCK), file); }

namespace {

// The blocking lock call has no time-out of its own; a per-thread timer signal
// interrupts it instead. The handler does nothing: its only job is the EINTR.
int wakeSignal() { return SIGRTMIN + 3; }

void installWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the lock call must return
        ::sigaction(wakeSignal(), &action, nullptr);
    });
}

// While it lives: the wake signal is blocked in this thread except around the lock
// call, a timer sends it to this thread every few milliseconds (a signal that came
// just before the call entered the kernel is then followed by another), and on the
// way out any signal still pending is drained so it cannot interrupt later calls.
class WakeTimer {
public:
    WakeTimer() {
        ::sigemptyset(&m_set);
        ::sigaddset(&m_set, wakeSignal());
        ::pthread_sigmask(SIG_BLOCK, &m_set, &m_previousMask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = wakeSignal();
        event._sigev_un._tid = ::gettid();  // glibc names no accessor for the thread id
        m_armed = ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        if (m_armed) {
            itimerspec period{};
            period.it_value.tv_nsec = kPeriodNs;
            period.it_interval.tv_nsec = kPeriodNs;
            m_armed = ::timer_settime(m_timer, 0, &period, nullptr) == 0;
        }
    }
    ~WakeTimer() {
        ::timer_delete(m_timer);
        const timespec now{};
        while (::sigtimedwait(&m_set, nullptr, &now) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    bool armed() const { return m_armed; }
    void unblock() { ::pthread_sigmask(SIG_UNBLOCK, &m_set, nullptr); }
    void block() { ::pthread_sigmask(SIG_BLOCK, &m_set, nullptr); }

private:
    static constexpr long kPeriodNs = 5'000'000;
    sigset_t m_set{};
    sigset_t m_previousMask{};
    timer_t m_timer{};
    bool m_armed = false;
};

}  // namespace

bool waitByteLock(int fd, off_t byte, const std::filesystem::path& file,
                  std::chrono::steady_clock::time_point deadline) {
    const struct flock exclusive = lockRegion(F_WRLCK, byte, 1);
    if (trySetLock(fd, exclusive, file)) return true;
    installWakeHandler();
    WakeTimer timer;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!timer.armed()) {
            // No timer to be had: fall back to short polls.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (trySetLock(fd, exclusive, file)) return true;
            continue;
        }
        struct flock region = exclusive;
        timer.unblock();
        const int result = ::fcntl(fd, F_OFD_SETLKW, &region);
        const int error = errno;
        timer.block();
        if (result == 0) return true;
        if (error != EINTR) throw std::system_error(error, std::generic_category(), "cannot lock " + file.string());
    }
    return trySetLock(fd, exclusive, file);
}

void releaseByteLock(int fd, off_t byte) noexcept {
    struct flock region = lockRegion(F_UNLCK, byte, 1);
    ::fcntl(fd, F_OFD_SETLK, &region);
}

void releaseLock(int fd) noexcept {
    struct flock region = wholeFile(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &region);
}

}  // namespace twplatform::detail
