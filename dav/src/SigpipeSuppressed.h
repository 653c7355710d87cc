#pragma once
// While it lives, SIGPIPE is blocked for the calling thread; one raised meanwhile (a
// write to a connection the peer has closed) is taken off the thread's pending set
// before the old mask comes back, so the write fails with EPIPE instead of ending the
// program. For calls that cannot say MSG_NOSIGNAL (sendfile); a library must not
// change how its program handles signals.

#include <signal.h>

#include <ctime>

namespace dav {

class SigpipeSuppressed {
public:
    SigpipeSuppressed() noexcept {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_alreadyPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~SigpipeSuppressed() {
        if (!m_alreadyPending) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec noWait{};
                sigtimedwait(&m_pipe, nullptr, &noWait);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeSuppressed(const SigpipeSuppressed&) = delete;
    SigpipeSuppressed& operator=(const SigpipeSuppressed&) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_previous{};
    bool m_alreadyPending = false;
};

}  // namespace dav
