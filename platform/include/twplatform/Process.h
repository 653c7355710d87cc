#pragma once
// Starting programs and waiting for them: posix_spawn with the working folder
// set, the program's standard streams and environment inherited, and the
// signal mask and dispositions reset so that a caller that blocks or ignores
// signals does not pass that on.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "twplatform/UniqueFd.h"

namespace twplatform {

struct ProcessLaunch {
    std::filesystem::path program{};        // as given; a relative path is relative to the caller's folder
    std::vector<std::string> arguments{};   // after argv[0], which is the program path
    std::filesystem::path workingFolder{};  // empty: the caller's
    bool searchPath = false;                // look a bare name up in PATH
    bool ownProcessGroup = false;           // keep a terminal's Ctrl-C away from the program
};

struct ExitStatus {
    int code = 0;    // exit status; 128 + signal number when a signal ended the program
    int signal = 0;  // the signal that ended it, 0 when it exited
};

class Process {
public:
    // Starts the program. Throws std::system_error whose code is the errno of
    // the failed start (ENOENT, EACCES, ENOEXEC, ... also for a bad working folder).
    static Process start(const ProcessLaunch& launch);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) = delete;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Waits for a program that was neither waited for nor detached, so that no
    // zombie is left behind.
    ~Process();

    pid_t pid() const noexcept { return pid_; }

    // Waits without limit.
    ExitStatus wait();
    // Waits until the program ends or `cancelFd` becomes readable; nullopt when
    // cancelled (the program keeps running and can still be waited for).
    std::optional<ExitStatus> waitUnless(int cancelFd);
    // Gives the program up: it keeps running and nobody waits for it here.
    void detach() noexcept;

private:
    Process(pid_t pid, UniqueFd pidFd) : pid_(pid), pidFd_(std::move(pidFd)) {}

    pid_t pid_ = -1;
    UniqueFd pidFd_;
};

// Starts and waits; for callers that only need the outcome.
struct ProcessOutcome {
    int startError = 0;  // errno of a failed start, 0 when it started
    ExitStatus exit;
    bool started() const noexcept { return startError == 0; }
};
ProcessOutcome runProcess(const ProcessLaunch& launch);

}  // namespace twplatform
