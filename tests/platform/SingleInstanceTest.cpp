/*
 * Checks SingleInstanceLock, which is expected to put a name.lock file in XDG_RUNTIME_DIR, or in
 * /tmp when that variable is unset, and to grant each name to one holder at a time, both within
 * this process and across processes. The fixture points the variable at a fresh folder for each
 * test, so lock files from different tests never meet.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <system_error>

#include "LockHolderProcess.h"
#include "ScopedEnvironment.h"
#include "twplatform/SingleInstance.h"
#include "twplatform/TemporaryFile.h"

namespace {

using twplatform::SingleInstanceLock;

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override { environment.set("XDG_RUNTIME_DIR", runtime.path().string()); }

    twplatform::TemporaryFolder runtime = twplatform::TemporaryFolder::create("runtime-test-");
    twtest::ScopedEnvironment environment;
};

TEST_F(SingleInstanceTest, LockFileLivesInTheRuntimeFolder) {
    EXPECT_EQ(SingleInstanceLock::lockFileFor("TarnwickClientAgentSv"),
              runtime.path() / "TarnwickClientAgentSv.lock");
    environment.unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLock::lockFileFor("X"), "/tmp/X.lock");
}

TEST_F(SingleInstanceTest, SecondAcquireFailsUntilTheFirstGoes) {
    auto first = SingleInstanceLock::acquire("tw-test");
    ASSERT_TRUE(first.has_value());
    // A second acquire of the same name returns nullopt while first holds it, even inside one
    // process; a different name is not affected.
    EXPECT_FALSE(SingleInstanceLock::acquire("tw-test").has_value());
    EXPECT_TRUE(SingleInstanceLock::acquire("tw-other").has_value());
    // Resetting the optional destroys the lock, which frees the name for the next acquire.
    first.reset();
    EXPECT_TRUE(SingleInstanceLock::acquire("tw-test").has_value());
}

TEST_F(SingleInstanceTest, RefusedWhileAnotherProcessRunsAndFreeAfterItDies) {
    twtest::LockHolderProcess other([] {
        // Static, so the lock stays held after the lambda returns, until the holder is killed.
        static std::optional<SingleInstanceLock> held;
        held = SingleInstanceLock::acquire("tw-test");
        return held.has_value();
    });
    ASSERT_TRUE(other.locked());
    EXPECT_FALSE(SingleInstanceLock::acquire("tw-test").has_value());
    other.kill();
    EXPECT_TRUE(SingleInstanceLock::acquire("tw-test").has_value());
}

TEST_F(SingleInstanceTest, UnusableRuntimeFolderThrows) {
    // A regular file given as the runtime folder means no lock file can be made there; this must
    // throw std::system_error, not return nullopt as a refusal would.
    std::ofstream(runtime.path() / "file") << "x";
    environment.set("XDG_RUNTIME_DIR", (runtime.path() / "file").string());
    EXPECT_THROW(SingleInstanceLock::acquire("tw-test"), std::system_error);
}

}  // namespace
