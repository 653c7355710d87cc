/*
 * Checks CrossProcessLock, a lock kept in a file. The constructor makes the file and any folders
 * above it, and tryLockFor waits no longer than its bound. Holders are tested in the same process,
 * in other threads and in child processes started by LockHolderProcess. Those children keep the
 * lock until they are killed, and the tests check the lock is released by unlock, by destruction
 * and by the holder's death.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <system_error>

#include "LockHolderProcess.h"
#include "twplatform/CrossProcessLock.h"
#include "twplatform/TemporaryFile.h"

namespace {

using namespace std::chrono_literals;
using twplatform::CrossProcessLock;

class CrossProcessLockTest : public testing::Test {
protected:
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("lock-test-");
    // Two folder levels that do not exist yet, so the constructor has to create them.
    std::filesystem::path lockFile = folder.path() / "a" / "b" / "SystemLog.lock";
};

TEST_F(CrossProcessLockTest, CreatesMissingFoldersAndTheFile) {
    CrossProcessLock lock(lockFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(lockFile));
}

TEST_F(CrossProcessLockTest, ThrowsWhenTheFileCannotBeMade) {
    std::ofstream(folder.path() / "plain-file") << "x";
    // Nothing can be made beneath a regular file, so construction throws std::system_error.
    EXPECT_THROW(CrossProcessLock(folder.path() / "plain-file" / "x.lock"), std::system_error);
}

// Exclusion holds even between two instances in one process. The holder asking again still
// succeeds, and unlocking twice is harmless.
TEST_F(CrossProcessLockTest, InstancesInOneProcessExcludeEachOther) {
    CrossProcessLock first(lockFile);
    CrossProcessLock second(lockFile);
    ASSERT_TRUE(first.tryLockFor(0ms));
    EXPECT_TRUE(first.tryLockFor(0ms)) << "the holder asking again";
    EXPECT_FALSE(second.tryLockFor(30ms));
    first.unlock();
    first.unlock();  // no-op when not held
    EXPECT_TRUE(second.tryLockFor(0ms));
}

TEST_F(CrossProcessLockTest, BoundedWaitTimesOutWhileAnotherProcessHoldsIt) {
    twtest::LockHolderProcess holder([&] {
        // Static, so the lock outlives the lambda in the child, which then pauses until it is
        // killed. A local lock would be released on return.
        static std::optional<CrossProcessLock> held;  // lives until the child is killed
        held.emplace(lockFile);
        return held->tryLockFor(0ms);
    });
    ASSERT_TRUE(holder.locked());

    CrossProcessLock waiter(lockFile);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter.tryLockFor(150ms));
    // A failed wait must last its whole bound, not give up early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_FALSE(waiter.held());
}

TEST_F(CrossProcessLockTest, ReleasedWhenTheHolderDies) {
    twtest::LockHolderProcess holder([&] {
        static std::optional<CrossProcessLock> held;
        held.emplace(lockFile);
        return held->tryLockFor(0ms);
    });
    ASSERT_TRUE(holder.locked());
    CrossProcessLock waiter(lockFile);
    ASSERT_FALSE(waiter.tryLockFor(0ms));

    holder.kill();
    // Killing the holder must free the lock for the waiter within its bound.
    EXPECT_TRUE(waiter.tryLockFor(1500ms));
}

TEST_F(CrossProcessLockTest, WaiterGetsTheLockOnceTheHolderLetsGo) {
    CrossProcessLock holder(lockFile);
    CrossProcessLock waiter(lockFile);
    ASSERT_TRUE(holder.tryLockFor(0ms));
    // Another thread lets go after 50 ms while the waiter is blocked, and the waiter must then get
    // the lock within 5 s.
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        holder.unlock();
    });
    EXPECT_TRUE(waiter.tryLockFor(5000ms));
    release.join();
}

// A process that takes the lock again the moment it lets go (as a process that logs
// without pause does) must not keep a waiter out until its bounded wait runs out.
TEST_F(CrossProcessLockTest, BusyHolderLetsAWaiterHaveItsTurn) {
    twtest::LockHolderProcess busy([&] {
        static std::optional<CrossProcessLock> lock;
        lock.emplace(lockFile);
        if (!lock->tryLockFor(0ms)) return false;
        // Inside the child, a detached thread lets go after about 1 ms and at once asks again with
        // a long bound. The waiter must still win five turns, each within 1.5 s.
        std::thread([&] {
            for (;;) {
                std::this_thread::sleep_for(1ms);  // a record's worth of work
                lock->unlock();
                if (!lock->tryLockFor(60'000ms)) return;
            }
        }).detach();
        return true;
    });
    ASSERT_TRUE(busy.locked());

    CrossProcessLock waiter(lockFile);
    for (int turn = 0; turn < 5; ++turn) {
        ASSERT_TRUE(waiter.tryLockFor(1500ms)) << "turn " << turn;
        waiter.unlock();
    }
}

// The holder's destructor releases the lock at the end of the block, with no unlock call.
TEST_F(CrossProcessLockTest, DestructionReleases) {
    CrossProcessLock waiter(lockFile);
    {
        CrossProcessLock holder(lockFile);
        ASSERT_TRUE(holder.tryLockFor(0ms));
        ASSERT_FALSE(waiter.tryLockFor(0ms));
    }
    EXPECT_TRUE(waiter.tryLockFor(0ms));
}

}  // namespace
