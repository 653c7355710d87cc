#include <gtest/gtest.h>

#include <set>

#include "session/SessionTable.h"

namespace tarnwickd::session {
namespace {

using namespace std::chrono_literals;

// A session table whose clock the test moves.
class SessionTableTest : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{};
    SessionTable table{8h, [this] { return now; }};
};

TEST_F(SessionTableTest, IdsAre128BitRandomHexAndDistinct) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const auto id = table.open("user1", 2);
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST_F(SessionTableTest, UseKeepsASessionAliveAndIdlenessEndsIt) {
    const auto id = table.open("user1", 2);
    now += 7h;
    ASSERT_TRUE(table.touch(id));
    now += 7h;  // 14 h after login, 7 h after the last use
    ASSERT_TRUE(table.touch(id));
    EXPECT_EQ(table.touch(id)->loginId, "user1");
    now += 8h;
    EXPECT_FALSE(table.touch(id));
}

TEST_F(SessionTableTest, ClosedSessionIsGone) {
    const auto id = table.open("admin", 1);
    EXPECT_TRUE(table.close(id));
    EXPECT_FALSE(table.touch(id));
    EXPECT_FALSE(table.close(id));
}

TEST_F(SessionTableTest, LockBelongsToOneSessionUntilUnlockLogoutOrExpiry) {
    const auto first = table.open("admin", 1);
    const auto second = table.open("user1", 2);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);  // again: still its own
    EXPECT_EQ(table.lock(second), SessionTable::LockResult::HeldByOther);
    EXPECT_FALSE(table.unlock(second));

    EXPECT_TRUE(table.unlock(first));
    EXPECT_EQ(table.lock(second), SessionTable::LockResult::Acquired);
    table.close(second);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);

    now += 8h;  // first expires while holding the lock
    const auto third = table.open("user1", 2);
    EXPECT_EQ(table.lock(third), SessionTable::LockResult::Acquired);
}

}  // namespace
}  // namespace tarnwickd::session
