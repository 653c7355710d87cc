#pragma once
// Runs a check where file permissions bind: in this process for an ordinary user, in a
// child that has given up the superuser's rights (user and group "nobody") for root.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace tarnwick_test {

// The check's result (0 for success), or nullopt when the child did not end in time.
inline std::optional<int> runWithoutPrivileges(const std::function<int()>& check,
                                               std::chrono::seconds limit = std::chrono::seconds(30)) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(125);
        ::_exit(check());
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tarnwick_test
