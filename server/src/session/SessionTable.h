#pragma once
// The sessions of the table server: opened by a login, named by a 128-bit random
// id, kept alive by use, closed by logout or after an idle time. One server-wide
// lock can be owned by a session; it goes when its session goes.
//
// Bounds: each user keeps at most maxPerUser sessions (a login beyond that ends the
// user's least recently used one), and the table holds at most maxTotal (a login beyond
// that is refused until sessions end or expire). Sessions are indexed by their last
// use, so that expiry looks only at what expires and every operation costs a
// logarithm of the number of sessions, however many there are.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "policy/Caller.h"

namespace tarnwickd::session {

struct SessionInfo {
    std::string id;
    std::string loginId;
    long long userObjectId = 0;  // 0 for the database account of QUILLON cooperation
    policy::Role role = policy::Role::General;
};

struct SessionLimits {
    std::chrono::seconds idle{8 * 3600};
    std::size_t maxPerUser = 64;
    std::size_t maxTotal = 10'000;
};

class SessionTable {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SessionTable(SessionLimits limits, Clock clock = &std::chrono::steady_clock::now);

    // The new session's id; nullopt when the table is full.
    std::optional<std::string> open(std::string loginId, long long userObjectId, policy::Role role);
    // The live session of that id, its idle time restarted; nullopt when unknown or expired.
    std::optional<SessionInfo> touch(const std::string& id);
    // Whether the session is live, without restarting its idle time.
    bool isLive(const std::string& id);
    // True when the session existed; its lock, if any, is released.
    bool close(const std::string& id);

    enum class LockResult { Acquired, HeldByOther };
    LockResult lock(const std::string& id);
    // False only when another session holds the lock; releasing a free lock is fine.
    bool unlock(const std::string& id);

    std::size_t size();

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    using UseKey = std::pair<TimePoint, std::string>;  // last use, id

    struct Entry {
        SessionInfo info;
        TimePoint lastUsed;
    };
    // All with m_lock held.
    void expireIdle();
    void erase(std::map<std::string, Entry, std::less<>>::iterator entry);
    void markUsed(Entry& entry, TimePoint now);

    SessionLimits m_limits;
    Clock m_clock;
    std::mutex m_lock;
    std::map<std::string, Entry, std::less<>> m_sessions;
    std::set<UseKey> m_byLastUse;
    std::map<std::string, std::set<UseKey>, std::less<>> m_byUser;  // login id -> its sessions by last use
    std::string m_lockOwner;
};

}  // namespace tarnwickd::session
