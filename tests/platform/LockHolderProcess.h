#pragma once
// A child process that takes a lock, reports it and then waits to be killed,
// so that tests can hold a lock from another process and let its holder die.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace twtest {

class LockHolderProcess {
public:
    // `takeLock` runs in the child and answers whether it got the lock.
    explicit LockHolderProcess(const std::function<bool()>& takeLock) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const char answer = takeLock() ? 'L' : 'F';
            [[maybe_unused]] auto written = ::write(fds[1], &answer, 1);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char answer = 'F';
        if (pid_ > 0 && ::read(fds[0], &answer, 1) == 1) locked_ = answer == 'L';
        ::close(fds[0]);
    }
    LockHolderProcess(const LockHolderProcess&) = delete;
    LockHolderProcess& operator=(const LockHolderProcess&) = delete;
    ~LockHolderProcess() { kill(); }

    bool locked() const { return locked_; }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

}  // namespace twtest
