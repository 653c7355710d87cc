/*
 * Tests SessionTable by giving it a clock that the fixture controls. The fixture's now field is
 * returned by the lambda passed to the table, so each test moves time by adding to now. Tests open
 * sessions, then touch, close, lock and unlock them. They then check which sessions are still live
 * against three limits. The 8 h idle limit is measured from the last use. At most 3 sessions per
 * login are kept, and the table holds at most 5 sessions.
 */
#include <gtest/gtest.h>

#include <set>

#include "session/SessionTable.h"

namespace tarnwickd::session {
namespace {

using namespace std::chrono_literals;

// A session table whose clock the test moves.
class SessionTableTest : public ::testing::Test {
protected:
    // Starts at the clock's epoch and moves only when a test adds to it.
    std::chrono::steady_clock::time_point now{};
    // The limits are an 8 h idle time, 3 sessions per login, and 5 sessions in the table, as the
    // tests below show. The lambda captures this, so each call reads the current now.
    SessionTable table{SessionLimits{8h, 3, 5}, [this] { return now; }};

    std::string open(const std::string& login, long long objectId) {
        const auto id = table.open(login, objectId, policy::Role::General);
        // Fails the test, but still returns an empty string, when the table refuses the login.
        EXPECT_TRUE(id.has_value());
        return id.value_or("");
    }
};

TEST_F(SessionTableTest, IdsAre128BitRandomHexAndDistinct) {
    std::set<std::string> ids;
    // Large limits so that 100 logins by one user are all kept.
    SessionTable large{SessionLimits{8h, 1000, 1000}, [this] { return now; }};
    for (int i = 0; i < 100; ++i) {
        const auto id = large.open("user1", 2, policy::Role::General).value();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST_F(SessionTableTest, UseKeepsASessionAliveAndIdlenessEndsIt) {
    const auto id = open("user1", 2);
    now += 7h;
    // Idle time counts from the last touch, not from the login. The session stays alive 14 h after
    // login.
    ASSERT_TRUE(table.touch(id));
    now += 7h;  // 14 h after login, 7 h after the last use
    ASSERT_TRUE(table.touch(id));
    EXPECT_EQ(table.touch(id)->loginId, "user1");
    now += 8h;
    // After 8 h without use the session has ended, so exactly 8 h idle is already too long.
    EXPECT_FALSE(table.touch(id));
}

TEST_F(SessionTableTest, ClosedSessionIsGone) {
    const auto id = open("admin", 1);
    EXPECT_TRUE(table.close(id));
    EXPECT_FALSE(table.touch(id));
    EXPECT_FALSE(table.close(id));
}

TEST_F(SessionTableTest, LockBelongsToOneSessionUntilUnlockLogoutOrExpiry) {
    const auto first = open("admin", 1);
    const auto second = open("user1", 2);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);  // again: still its own
    EXPECT_EQ(table.lock(second), SessionTable::LockResult::HeldByOther);
    // Only the session holding the lock can release it.
    EXPECT_FALSE(table.unlock(second));

    EXPECT_TRUE(table.unlock(first));
    EXPECT_EQ(table.lock(second), SessionTable::LockResult::Acquired);
    table.close(second);
    EXPECT_EQ(table.lock(first), SessionTable::LockResult::Acquired);

    now += 8h;  // first expires while holding the lock
    const auto third = open("user1", 2);
    EXPECT_EQ(table.lock(third), SessionTable::LockResult::Acquired);
}

TEST_F(SessionTableTest, AUsersLoginBeyondItsCapEndsItsLeastRecentlyUsedSession) {
    const auto first = open("user1", 2);
    now += 1min;
    const auto second = open("user1", 2);
    now += 1min;
    const auto third = open("user1", 2);
    now += 1min;
    // After this touch, second is the least recently used of user1's three sessions.
    ASSERT_TRUE(table.touch(first));  // now the most recently used
    const auto other = open("admin", 1);
    const auto fourth = open("user1", 2);
    // user1's fourth login ends second only. The admin session and the other user1 sessions stay
    // live.
    EXPECT_FALSE(table.touch(second));
    for (const auto& live : {first, third, fourth, other}) EXPECT_TRUE(table.touch(live));
}

TEST_F(SessionTableTest, TheTableRefusesLoginsWhenFullUntilSessionsEnd) {
    std::vector<std::string> ids;
    for (const char* login : {"a", "b", "c", "d", "e"}) ids.push_back(open(login, 9));
    // With 5 sessions open, the sixth login is refused, and the table still holds 5 sessions.
    EXPECT_FALSE(table.open("f", 9, policy::Role::General));
    EXPECT_EQ(table.size(), 5u);
    table.close(ids[0]);
    EXPECT_TRUE(table.open("f", 9, policy::Role::General));
    now += 8h;
    // Every session is now 8 h idle, and opening g leaves the table with one session. So opening a
    // session also removes expired ones.
    EXPECT_TRUE(table.open("g", 9, policy::Role::General));
    EXPECT_EQ(table.size(), 1u);
}

TEST_F(SessionTableTest, ExpiryEndsExactlyTheSessionsIdleForTheLimit) {
    SessionTable many{SessionLimits{8h, 100'000, 100'000}, [this] { return now; }};
    std::vector<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        ids.push_back(many.open("user" + std::to_string(i % 10), i, policy::Role::General).value());
        now += 1s;
    }
    // Session i was opened at i seconds, and the loop ends at now = 1000 s. Adding 8 h - 500 s
    // gives session i an idle time of 8 h + 500 s - i s. That is at least 8 h for i = 0..500,
    // which ends 501 sessions and leaves 499.
    now += 8h - 500s;  // the first 501 have been idle for 8 h or more
    EXPECT_TRUE(many.touch(ids[600]));
    EXPECT_EQ(many.size(), 499u);
    EXPECT_FALSE(many.isLive(ids[500]));
    EXPECT_TRUE(many.isLive(ids[501]));
    EXPECT_EQ(many.touch(ids[999])->role, policy::Role::General);
}

}  // namespace
}  // namespace tarnwickd::session
