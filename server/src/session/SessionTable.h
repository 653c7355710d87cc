#pragma once
// The sessions of the table server: opened by a login, named by a 128-bit random
// id, kept alive by use, closed by logout or after an idle time. One server-wide
// lock can be owned by a session; it goes when its session goes.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tarnwickd::session {

struct SessionInfo {
    std::string id;
    std::string loginId;
    long long userObjectId = 0;  // 0 for the database account of QUILLON cooperation
};

class SessionTable {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SessionTable(std::chrono::seconds idleLimit, Clock clock = &std::chrono::steady_clock::now);

    std::string open(std::string loginId, long long userObjectId);
    // The live session of that id, its idle time restarted; nullopt when unknown or expired.
    std::optional<SessionInfo> touch(const std::string& id);
    // True when the session existed; its lock, if any, is released.
    bool close(const std::string& id);

    enum class LockResult { Acquired, HeldByOther };
    LockResult lock(const std::string& id);
    // False only when another session holds the lock; releasing a free lock is fine.
    bool unlock(const std::string& id);

    std::size_t size();

private:
    struct Entry {
        SessionInfo info;
        std::chrono::steady_clock::time_point lastUsed;
    };
    void expireIdle();  // with m_lock held

    std::chrono::seconds m_idleLimit;
    Clock m_clock;
    std::mutex m_lock;
    std::map<std::string, Entry, std::less<>> m_sessions;
    std::string m_lockOwner;
};

}  // namespace tarnwickd::session
