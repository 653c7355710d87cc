/*
 * Runs each setting's rows on its own worker thread and restarts them by timer, all driven from
 * one poll loop. Timers are steady-clock deadlines, one per setting; an empty deadline means the
 * setting is running or is never scheduled. Worker threads report their end through a
 * mutex-guarded list plus the `finished_` event, which wakes the poll. The loop thread then joins
 * each finished worker and re-arms it. `stopWorkers_` is handed to every worker and is set before
 * any join, so shutdown waits only for the rows already running.
 */
#include "Scheduler.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <system_error>

#include "AgentMessages.h"
#include "RowRunner.h"

namespace twagent {

Scheduler::Scheduler(const AgentSettings& settings, const TaskRows& rows, AgentLog& log, WallClock clock)
    : settings_(settings), rows_(rows), log_(log), clock_(std::move(clock)) {}

Scheduler::~Scheduler() { stopWorkers(); }

int Scheduler::run(bool runAtStart, int stopFd) {
    for (int setting = 1; setting <= kSettingCount; ++setting) {
        if (!runAtStart) {
            arm(setting);
        } else if (!startWorker(setting)) {
            stopWorkers();
            return 1;
        }
    }

    for (;;) {
        pollfd events[2] = {{stopFd, POLLIN, 0}, {finished_.fd(), POLLIN, 0}};
        // Both descriptors are level-triggered. An EINTR return falls through and simply re-checks
        // the deadlines.
        if (::poll(events, 2, pollTimeoutMilliseconds()) == -1 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        // The stop is checked before finished workers are collected, so a stop that arrives
        // together with a worker's end still ends the loop.
        if (events[0].revents != 0) break;
        if (events[1].revents != 0) collectFinishedWorkers();

        const Steady::time_point now = Steady::now();
        for (int setting = 1; setting <= kSettingCount; ++setting) {
            std::optional<Steady::time_point>& deadline = deadlines_[setting - 1];
            if (!deadline || *deadline > now) continue;
            // Clearing the deadline before starting the worker keeps a running setting from being
            // started again while it runs.
            deadline.reset();  // a timer fires once; the worker's end re-arms it
            if (!startWorker(setting)) {
                stopWorkers();
                return 1;
            }
        }
    }
    stopWorkers();
    return 0;
}

void Scheduler::arm(int setting) {
    const std::optional<std::chrono::milliseconds> interval = timerInterval(settings_.schedules[setting - 1], clock_());
    // Only the delay comes from the wall clock. Adding it to the steady clock means a later
    // wall-clock change does not move this deadline.
    deadlines_[setting - 1] = interval ? std::optional(Steady::now() + *interval) : std::nullopt;
}

bool Scheduler::startWorker(int setting) {
    // The next worker starts only once this one's start line is written, so
    // that the log tells the settings' runs in the order they were started.
    std::promise<void> startLineWritten;
    std::future<void> started = startLineWritten.get_future();
    try {
        workers_[setting - 1] = std::thread([this, setting, written = std::move(startLineWritten)]() mutable {
            try {
                // `stopWorkers_` lets the runner stop between rows on shutdown. The callback
                // fulfils the promise that `started.wait()` below is blocked on.
                RowRunner(setting, rows_[setting - 1], log_, stopWorkers_).run([&written] { written.set_value(); });
            } catch (const std::exception& failure) {
                log_.error(messages::workerFailed(setting, failure.what()));
            }
            // This runs on the worker thread as its last step, so the join in
            // `collectFinishedWorkers` returns promptly.
            workerFinished(setting);
        });
    } catch (const std::system_error& failure) {
        log_.error(messages::threadStartFailed(setting, failure.code().value()));
        return false;
    }
    started.wait();  // also returns when the worker failed before its start line
    return true;
}

void Scheduler::workerFinished(int setting) {
    {
        std::lock_guard lock(finishedMutex_);
        finishedSettings_.push_back(setting);
    }
    finished_.set();
}

void Scheduler::collectFinishedWorkers() {
    // The event is cleared before the list is taken. A worker that ends between these steps then
    // either lands in this swap or sets the event again, so no end is lost.
    finished_.clear();
    std::vector<int> settings;
    {
        std::lock_guard lock(finishedMutex_);
        settings.swap(finishedSettings_);
    }
    for (const int setting : settings) {
        if (workers_[setting - 1].joinable()) workers_[setting - 1].join();
        // Re-arming only after the join keeps the single `std::thread` slot free before the timer
        // can start a new worker in it.
        arm(setting);
    }
}

void Scheduler::stopWorkers() {
    // The event is set before any join, so every running worker is told to stop before this thread
    // blocks on the first one.
    stopWorkers_.set();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

int Scheduler::pollTimeoutMilliseconds() const {
    std::optional<Steady::time_point> nearest;
    for (const auto& deadline : deadlines_) {
        if (deadline && (!nearest || *deadline < *nearest)) nearest = deadline;
    }
    // -1 makes poll wait without a timeout when no setting has a deadline.
    if (!nearest) return -1;
    // Rounding up keeps poll from waking just before the deadline. For example, 1.2 ms left gives
    // 2, not 1. A past deadline gives a negative value, which is clamped to 0; the clamp also caps
    // very long waits at INT_MAX.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*nearest - Steady::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

}  // namespace twagent
