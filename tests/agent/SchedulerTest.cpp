/*
 * Drives the agent's Scheduler against real child processes and an AgentLog in a temporary folder,
 * checking when it runs the task rows and how it stops. Each test fills the TaskRows grid, builds
 * a Scheduler from the fixture's settings, rows and log, and calls run with a run-at-start flag
 * and the WakeEvent's descriptor. Where run has to keep waiting, it runs on a std::async thread so
 * the test can poll the log before setting the event. Results are read back from the log text,
 * from files the commands write, and from run's return value, which every test expects to be 0.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <future>
#include <string>

#include "AgentTestFiles.h"
#include "Scheduler.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SchedulerTest : public testing::Test {
protected:
    // Zeroing every schedule's cycle keeps timers out of the tests, so only the run-at-start path
    // or a cycle a test sets itself can start a command.
    SchedulerTest() {
        for (auto& schedule : settings.schedules) schedule.cycleHours = 0;  // never by schedule
    }

    // Reads the whole log file again on each call, so polling predicates see lines the scheduler
    // appended since the last read.
    std::string logText() { return twtest::readText(log.file()); }

    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("scheduler-test-");
    twagent::AgentSettings settings;
    twagent::TaskRows rows{};
    twagent::AgentLog log{folder.path() / "agent.log", 1 << 20};
    // run is given this event's descriptor; setting it, before or during run, is how each test
    // ends the call.
    twplatform::WakeEvent stop;
};

TEST_F(SchedulerTest, RunAtStartRunsBothSettingsOnceAndWaitsForTheStop) {
    const fs::path record = folder.path() / "record.txt";
    const fs::path recorder = twtest::writeRecorder(folder.path() / "rec.sh", record);
    // The first index picks the setting the log calls 1 or 2; each setting gets one row calling
    // the same recorder with a different argument.
    rows[0][0] = {.enabled = true, .command = recorder.string(), .arguments = "one"};
    rows[1][0] = {.enabled = true, .command = recorder.string(), .arguments = "two"};

    twagent::Scheduler scheduler(settings, rows, log);
    // run blocks until the stop, so it runs on an async thread while the test polls the log and
    // checks that run has not returned yet.
    auto result = std::async(std::launch::async, [&] { return scheduler.run(true, stop.fd()); });
    // The finish line appearing twice means both settings' rows have run once each.
    ASSERT_TRUE(twtest::waitUntil([&] { return twtest::countOf(logText(), "起動コマンドの実行終了") == 2; }));
    EXPECT_EQ(result.wait_for(100ms), std::future_status::timeout) << "keeps running with nothing armed";
    stop.set();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    // The record file should hold one line per run, two in all.
    EXPECT_EQ(twtest::countOf(twtest::readText(record), "\n"), 2u);
    // Setting 1's start line must come before setting 2's in the log.
    EXPECT_LT(logText().find("☆☆設定1 起動コマンドの実行開始☆☆"), logText().find("☆☆設定2 起動コマンドの実行開始☆☆"));
}

// Without run-at-start, even with setting 1 on a one-hour cycle, run returns 0 on the stop and
// writes nothing to the log.
TEST_F(SchedulerTest, WithoutRunAtStartNothingRunsBeforeTheTimers) {
    settings.schedules[0].cycleHours = 1;
    rows[0][0] = {.enabled = true, .command = "/bin/true"};
    twagent::Scheduler scheduler(settings, rows, log);
    // Setting the stop before calling run lets this test call run directly without hanging.
    stop.set();
    EXPECT_EQ(scheduler.run(false, stop.fd()), 0);
    EXPECT_EQ(logText(), "");
}

TEST_F(SchedulerTest, StopDuringACommandEndsPromptly) {
    const fs::path pidFile = folder.path() / "pid";
    // exec replaces the shell with sleep under the same pid, so the pid file names the very
    // process the scheduler started.
    const fs::path longRunning =
        twtest::writeScript(folder.path() / "long.sh", "echo $$ > '" + pidFile.string() + "'; exec sleep 30");
    rows[0][0] = {.enabled = true, .command = longRunning.string()};
    twagent::Scheduler scheduler(settings, rows, log);
    auto result = std::async(std::launch::async, [&] { return scheduler.run(true, stop.fd()); });
    // Waiting for both the start line and a complete pid line makes sure the stop comes while the
    // command is known to be running and its pid is readable.
    ASSERT_TRUE(twtest::waitUntil([&] { return logText().find("[設定1] [1行目] 起動開始") != std::string::npos; }));
    ASSERT_TRUE(twtest::waitUntil([&] { return twtest::readText(pidFile).ends_with("\n"); }));
    stop.set();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_NE(logText().find("実行中のコマンドを残してエージェントを終了します。"), std::string::npos);
    // The command was left running; end it here so it does not outlive the test.
    const pid_t commandPid = std::stoi(twtest::readText(pidFile));
    // Signal 0 only checks that the process still exists.
    EXPECT_EQ(::kill(commandPid, 0), 0) << "still running after the stop";
    ::kill(commandPid, SIGKILL);
}

}  // namespace
