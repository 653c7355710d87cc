/*
 * Exercises twplatform::Process and runProcess against small shell scripts written into a per-test
 * temporary folder. Each test writes a script with writeScript, launches it, then checks the exit
 * code, the terminating signal, the start errno or the files the script left behind. The fixture's
 * folder exists from construction to the end of the test, so every script and record file sits
 * inside it. The waitUnless tests pair a Process with a WakeEvent whose descriptor cancels the
 * wait. A set event makes the wait return nullopt without ending the child, so those tests wait
 * again or kill the child themselves.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "twplatform/Process.h"
#include "twplatform/TemporaryFile.h"
#include "twplatform/WakeEvent.h"

namespace {

namespace fs = std::filesystem;
using twplatform::Process;
using twplatform::ProcessLaunch;

class ProcessTest : public testing::Test {
protected:
    fs::path writeScript(const std::string& name, const std::string& body) {
        const fs::path script = folder.path() / name;
        // The shebang line lets the kernel run the file directly; the temporary ofstream is
        // flushed and closed at the end of this statement, before the mode changes and before the
        // script is run.
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        // owner_all replaces the mode with read, write and execute for the owner only, which is
        // enough to start it.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    std::string readFile(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("process-test-");
};

TEST_F(ProcessTest, RunsInTheWorkingFolderWithItsArguments) {
    const fs::path work = folder.path() / "work place";
    fs::create_directory(work);
    const fs::path script = writeScript("record.sh", "pwd > record.txt; for a in \"$@\"; do echo \"[$a]\" >> record.txt; done");

    // One argument holds a space and one is empty; the record prints each in brackets, so the
    // lines [a b] and [] show that neither was split or dropped. The working folder's name also
    // holds a space, and pwd must print it exactly.
    const auto outcome = twplatform::runProcess({.program = script, .arguments = {"a b", "", "c"}, .workingFolder = work});
    ASSERT_TRUE(outcome.started());
    EXPECT_EQ(outcome.exit.code, 0);
    EXPECT_EQ(readFile(work / "record.txt"), work.string() + "\n[a b]\n[]\n[c]\n");
}

TEST_F(ProcessTest, ReportsExitCodesAndSignals) {
    struct Case {
        const char* body;
        int code;
        int signal;
    } const cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"exit 255", 255, 0}, {"kill -KILL $$", 128 + SIGKILL, SIGKILL}};
    for (const Case& c : cases) {
        // Every case rewrites the same exit.sh; this works because runProcess has finished before
        // the next iteration writes it.
        const auto outcome = twplatform::runProcess({.program = writeScript("exit.sh", c.body)});
        ASSERT_TRUE(outcome.started()) << c.body;
        EXPECT_EQ(outcome.exit.code, c.code) << c.body;
        EXPECT_EQ(outcome.exit.signal, c.signal) << c.body;
    }
}

TEST_F(ProcessTest, FailedStartsGiveTheSystemError) {
    std::ofstream(folder.path() / "not-executable") << "data";
    struct Case {
        ProcessLaunch launch;
        int error;
    } const cases[] = {
        {{.program = folder.path() / "missing"}, ENOENT},
        {{.program = folder.path() / "not-executable"}, EACCES},
        {{.program = folder.path()}, EACCES},  // a folder
        {{.program = writeScript("ok.sh", "exit 0"), .workingFolder = folder.path() / "no-such-folder"}, ENOENT},
        {{.program = "no-such-program-anywhere", .searchPath = true}, ENOENT},
    };
    // Each launch is checked both ways: runProcess reports the errno in startError instead of
    // throwing, and Process::start must throw std::system_error for the same launch.
    for (const Case& c : cases) {
        const auto outcome = twplatform::runProcess(c.launch);
        EXPECT_EQ(outcome.startError, c.error) << c.launch.program;
        EXPECT_THROW(Process::start(c.launch), std::system_error) << c.launch.program;
    }
}

TEST_F(ProcessTest, SearchesPathForBareNames) {
    const auto outcome = twplatform::runProcess({.program = "true", .searchPath = true});
    ASSERT_TRUE(outcome.started());
    EXPECT_EQ(outcome.exit.code, 0);
}

TEST_F(ProcessTest, BlockedSignalsAreNotPassedOn) {
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t previous;
    // SIGTERM is blocked in this thread while the child starts. The child is expected not to keep
    // that mask, so the script's kill -TERM on itself ends it, instead of it sleeping 5 seconds
    // and exiting 0.
    pthread_sigmask(SIG_BLOCK, &terminate, &previous);
    const auto outcome = twplatform::runProcess({writeScript("term.sh", "kill -TERM $$; sleep 5; exit 0")});
    // The previous mask is restored straight after the run so that later tests start from it.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(outcome.exit.signal, SIGTERM);
}

TEST_F(ProcessTest, CancelledWaitLeavesTheProgramRunning) {
    const fs::path marker = folder.path() / "finished";
    Process process = Process::start({writeScript("slow.sh", "sleep 0.3; touch '" + marker.string() + "'")});
    twplatform::WakeEvent cancel;
    // The event is set before the wait, so waitUnless must return nullopt at once; the script
    // sleeps 0.3 s first, so the marker cannot exist yet.
    cancel.set();
    EXPECT_EQ(process.waitUnless(cancel.fd()), std::nullopt);
    EXPECT_FALSE(fs::exists(marker));
    // Clearing the event lets the second wait block until the script ends and has touched the
    // marker.
    cancel.clear();
    const auto status = process.waitUnless(cancel.fd());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(ProcessTest, WaitEndsWhenTheProgramEndsEvenWithoutCancel) {
    Process process = Process::start({.program = writeScript("seven.sh", "exit 7")});
    twplatform::WakeEvent cancel;
    // The event is never set, so only the child's exit can end this wait.
    const auto status = process.waitUnless(cancel.fd());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 7);
}

TEST_F(ProcessTest, CancelFromAnotherThreadWakesTheWaiter) {
    // exec replaces the shell with sleep, so the pid is sleep's own and the later SIGKILL reaches
    // it directly.
    Process process = Process::start({.program = writeScript("long.sh", "exec sleep 30")});
    twplatform::WakeEvent cancel;
    std::thread canceller([&] {
        // The 50 ms delay lets the waiter block first, so setting the event has to wake a
        // waitUnless that is already sleeping, not one that sees the event on entry.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.set();
    });
    EXPECT_EQ(process.waitUnless(cancel.fd()), std::nullopt);
    canceller.join();
    ::kill(process.pid(), SIGKILL);
    // The cancelled wait left the child running and unreaped; after the kill, wait reaps it and
    // reports the signal.
    EXPECT_EQ(process.wait().signal, SIGKILL);
}

}  // namespace
