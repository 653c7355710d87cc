/*
 * Starts child processes with posix_spawn and waits for them, optionally giving up when a cancel
 * descriptor becomes readable. Process owns one child's pid together with a pidfd when one can be
 * opened; wait and detach give the child up, and the destructor waits for a child still owned,
 * blocking until it ends. runProcess starts and waits in one call.
 */
#include "twplatform/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

extern char** environ;

namespace twplatform {
namespace {

// Owns a spawn file-action list; neither copyable nor movable, since callers pass its address.
class SpawnFileActions {
public:
    SpawnFileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    SpawnFileActions(SpawnFileActions&&) = delete;
    SpawnFileActions& operator=(SpawnFileActions&&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    SpawnAttributes(SpawnAttributes&&) = delete;
    SpawnAttributes& operator=(SpawnAttributes&&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

// Through syscall(2): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
int openProcessDescriptor(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A signal death reads like a shell status: SIGTERM (15) gives code 143 and signal 15; a normal
// exit gives its code and signal 0.
ExitStatus decode(int status) {
    if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), WTERMSIG(status)};
    return {WEXITSTATUS(status), 0};
}

}  // namespace

Process Process::start(const ProcessLaunch& launch) {
    std::vector<std::string> words;
    words.reserve(launch.arguments.size() + 1);
    words.push_back(launch.program.string());
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnFileActions actions;
    if (!launch.workingFolder.empty()) {
        const int error = ::posix_spawn_file_actions_addchdir_np(actions.get(), launch.workingFolder.c_str());
        if (error != 0) throw std::system_error(error, std::generic_category(), "posix_spawn_file_actions_addchdir_np");
    }

    SpawnAttributes attributes;
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // The child starts with no signals blocked and every signal at its default action, whatever
    // the parent blocks or ignores.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (launch.ownProcessGroup) {
        // Process group 0 makes the child lead a new group whose id is its own pid.
        flags |= POSIX_SPAWN_SETPGROUP;
        ::posix_spawnattr_setpgroup(attributes.get(), 0);
    }
    ::posix_spawnattr_setsigmask(attributes.get(), &noSignals);
    ::posix_spawnattr_setsigdefault(attributes.get(), &allSignals);
    ::posix_spawnattr_setflags(attributes.get(), flags);

    pid_t child = -1;
    // posix_spawnp searches PATH when the name has no slash; both report failure as a return
    // value, not in errno.
    const int error = launch.searchPath
                          ? ::posix_spawnp(&child, argv[0], actions.get(), attributes.get(), argv.data(), environ)
                          : ::posix_spawn(&child, argv[0], actions.get(), attributes.get(), argv.data(), environ);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start " + launch.program.string());
    }
    // A process descriptor lets a wait be combined with a cancel event; without
    // one (old kernels) waitUnless polls.
    return Process(child, UniqueFd(openProcessDescriptor(child)));
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidFd_(std::move(other.pidFd_)) {}

Process::~Process() {
    if (pid_ > 0) wait();
}

ExitStatus Process::wait() {
    if (pid_ <= 0) return {};
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid_, &status, 0);
    } while (result == -1 && errno == EINTR);
    // Cleared before returning so later waits return a default ExitStatus at once.
    pid_ = -1;
    pidFd_.reset();
    // ECHILD: someone else reaped it (SIGCHLD ignored); the status is unknown.
    return result == -1 ? ExitStatus{-1, 0} : decode(status);
}

std::optional<ExitStatus> Process::waitUnless(int cancelFd) {
    if (pid_ <= 0) return ExitStatus{};
    if (pidFd_) {
        // A pidfd polls readable once the child exits; poll ignores a negative cancelFd, so -1
        // waits only for the child.
        pollfd entries[2] = {{pidFd_.get(), POLLIN, 0}, {cancelFd, POLLIN, 0}};
        for (;;) {
            if (::poll(entries, 2, -1) == -1) {
                if (errno == EINTR) continue;
                break;  // cannot poll: fall back to the plain wait below
            }
            // The child is checked first, so an exit that coincides with a cancel still returns
            // its status.
            if (entries[0].revents != 0) break;
            // On cancel the child stays owned; the caller may wait again or detach.
            if (entries[1].revents != 0) return std::nullopt;
        }
        return wait();
    }
    for (;;) {
        int status = 0;
        // Without a pidfd: reap without blocking, and between tries wait up to 50 ms for the
        // cancel descriptor.
        const pid_t result = ::waitpid(pid_, &status, WNOHANG);
        if (result == pid_) {
            pid_ = -1;
            return decode(status);
        }
        // Errors such as ECHILD go to wait, which then returns ExitStatus{-1, 0}.
        if (result == -1 && errno != EINTR) return wait();
        pollfd cancel{cancelFd, POLLIN, 0};
        if (::poll(&cancel, 1, 50) == 1) return std::nullopt;
    }
}

void Process::detach() noexcept {
    pid_ = -1;
    pidFd_.reset();
}

ProcessOutcome runProcess(const ProcessLaunch& launch) {
    try {
        Process process = Process::start(launch);
        return {0, process.wait()};
    } catch (const std::system_error& error) {
        // A start failure yields its error code and no status; a start that succeeds yields 0 and
        // the child's status.
        return {error.code().value(), {}};
    }
}

}  // namespace twplatform
