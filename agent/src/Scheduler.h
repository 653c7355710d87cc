#pragma once
// The agent's event loop: one timer per setting, at most one worker thread per
// setting, and the re-arming of a setting's timer when its worker ends (so the
// next run is scheduled from the end of the previous one).

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "AgentLog.h"
#include "AgentSettings.h"
#include "Schedule.h"
#include "TaskFile.h"
#include "twplatform/WakeEvent.h"

namespace twagent {

class Scheduler {
public:
    Scheduler(const AgentSettings& settings, const TaskRows& rows, AgentLog& log,
              WallClock clock = std::chrono::system_clock::now);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    Scheduler(Scheduler&&) = delete;
    Scheduler& operator=(Scheduler&&) = delete;
    ~Scheduler();

    // Runs until `stopFd` becomes readable (a signal descriptor or an event).
    // With `runAtStart` both settings start a worker at once, setting 1 first;
    // otherwise both timers are armed. Returns 0 when stopped, 1 when a worker
    // thread could not be started (that is logged).
    int run(bool runAtStart, int stopFd);

private:
    using Steady = std::chrono::steady_clock;

    void arm(int setting);
    bool startWorker(int setting);
    void workerFinished(int setting);
    void collectFinishedWorkers();
    void stopWorkers();
    int pollTimeoutMilliseconds() const;

    const AgentSettings& settings_;
    const TaskRows& rows_;
    AgentLog& log_;
    WallClock clock_;

    std::array<std::optional<Steady::time_point>, kSettingCount> deadlines_{};
    std::array<std::thread, kSettingCount> workers_{};

    twplatform::WakeEvent stopWorkers_;  // tells workers to start no more rows
    twplatform::WakeEvent finished_;     // a worker has ended
    std::mutex finishedMutex_;
    std::vector<int> finishedSettings_;
};

}  // namespace twagent
