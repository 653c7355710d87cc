#pragma once
// Runs a program of the build with a time limit, so that no test can hang on it.

#include <signal.h>
#include <sys/timerfd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "twplatform/Process.h"
#include "twplatform/UniqueFd.h"

namespace tarnwick_test {

class TimedChild {
public:
    TimedChild(const std::filesystem::path& program, std::vector<std::string> arguments)
        : m_process(twplatform::Process::start({program, std::move(arguments), {}, false, false})) {}

    // The exit status, or nullopt when the program ran out of time (it is then killed).
    std::optional<twplatform::ExitStatus> waitFor(std::chrono::seconds limit) {
        twplatform::UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC));
        itimerspec expiry{};
        expiry.it_value.tv_sec = static_cast<time_t>(limit.count());
        ::timerfd_settime(timer.get(), 0, &expiry, nullptr);
        if (auto status = m_process.waitUnless(timer.get())) return status;
        ::kill(m_process.pid(), SIGKILL);
        m_process.wait();
        return std::nullopt;
    }

private:
    twplatform::Process m_process;
};

// Starts the program, waits at most `limit`; nullopt on time-out.
inline std::optional<twplatform::ExitStatus> runWithTimeout(const std::filesystem::path& program,
                                                            std::vector<std::string> arguments,
                                                            std::chrono::seconds limit = std::chrono::seconds(60)) {
    return TimedChild(program, std::move(arguments)).waitFor(limit);
}

}  // namespace tarnwick_test
