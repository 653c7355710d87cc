/*
 * Keeps three indexes in step under one mutex: id to entry, the set of (last use, id), and per
 * login id its own set of (last use, id). Each public method except close first runs expireIdle,
 * which removes sessions from the oldest end of the last-use set. Only erase and markUsed change
 * the indexes, and they build their keys from the entry's stored lastUsed so that the keys match.
 * The lock owner is a session id and is cleared whenever that session is erased.
 */
#include "session/SessionTable.h"

#include "util/RandomId.h"

namespace tarnwickd::session {

SessionTable::SessionTable(SessionLimits limits, Clock clock) : m_limits(limits), m_clock(std::move(clock)) {}

void SessionTable::erase(std::map<std::string, Entry, std::less<>>::iterator entry) {
    // The key must carry the stored lastUsed, or the set erasures would find nothing.
    const UseKey key{entry->second.lastUsed, entry->first};
    m_byLastUse.erase(key);
    const auto user = m_byUser.find(entry->second.info.loginId);
    if (user != m_byUser.end()) {
        user->second.erase(key);
        // An emptied set is dropped, so m_byUser holds only users with live sessions.
        if (user->second.empty()) m_byUser.erase(user);
    }
    if (m_lockOwner == entry->first) m_lockOwner.clear();
    m_sessions.erase(entry);
}

void SessionTable::markUsed(Entry& entry, TimePoint now) {
    const std::string& id = entry.info.id;
    auto& userSessions = m_byUser[entry.info.loginId];
    // The old keys are removed before lastUsed changes; otherwise stale pairs would stay behind
    // and later expire a live session.
    m_byLastUse.erase({entry.lastUsed, id});
    userSessions.erase({entry.lastUsed, id});
    entry.lastUsed = now;
    m_byLastUse.emplace(now, id);
    userSessions.emplace(now, id);
}

void SessionTable::expireIdle() {
    const auto now = m_clock();
    // The set's first element is the least recently used, so the loop stops at the first session
    // that has not expired. With idle at 8 h, a session unused for exactly 8 h is expired.
    while (!m_byLastUse.empty() && now - m_byLastUse.begin()->first >= m_limits.idle) {
        erase(m_sessions.find(m_byLastUse.begin()->second));
    }
}

std::optional<std::string> SessionTable::open(std::string loginId, long long userObjectId, policy::Role role) {
    std::lock_guard guard(m_lock);
    // Expiring first keeps idle sessions from counting against the limits below.
    expireIdle();
    // A maxPerUser of 0 turns the per-user cap off; at the cap, the user's oldest session is
    // ended, together with any lock it held.
    if (const auto user = m_byUser.find(loginId);
        user != m_byUser.end() && m_limits.maxPerUser > 0 && user->second.size() >= m_limits.maxPerUser) {
        erase(m_sessions.find(user->second.begin()->second));  // the user's least recently used
    }
    // The total is checked after the per-user eviction, so a user at their cap can still log in
    // into a full table, because the eviction freed a place.
    if (m_sessions.size() >= m_limits.maxTotal) return std::nullopt;
    std::string id;
    do {
        id = util::randomHex();
    } while (m_sessions.count(id));
    const auto now = m_clock();
    auto& entry = m_sessions.emplace(id, Entry{SessionInfo{id, std::move(loginId), userObjectId, role}, now})
                      .first->second;
    m_byLastUse.emplace(now, id);
    // Uses entry.info.loginId, because the parameter was moved into the entry.
    m_byUser[entry.info.loginId].emplace(now, id);
    return id;
}

std::optional<SessionInfo> SessionTable::touch(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) return std::nullopt;
    // The idle time restarts from a fresh clock reading, after expiry has been checked.
    markUsed(it->second, m_clock());
    return it->second.info;
}

bool SessionTable::isLive(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
    return m_sessions.count(id) > 0;
}

bool SessionTable::close(const std::string& id) {
    std::lock_guard guard(m_lock);
    const auto it = m_sessions.find(id);
    // close does not expire idle sessions first; an unknown id simply yields false.
    if (it == m_sessions.end()) return false;
    erase(it);
    return true;
}

SessionTable::LockResult SessionTable::lock(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
    // An expired owner was just removed by expireIdle, so its lock is already free.
    if (!m_lockOwner.empty() && m_lockOwner != id) return LockResult::HeldByOther;
    m_lockOwner = id;
    return LockResult::Acquired;
}

bool SessionTable::unlock(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
    if (!m_lockOwner.empty() && m_lockOwner != id) return false;
    m_lockOwner.clear();
    return true;
}

std::size_t SessionTable::size() {
    std::lock_guard guard(m_lock);
    expireIdle();
    return m_sessions.size();
}

}  // namespace tarnwickd::session
