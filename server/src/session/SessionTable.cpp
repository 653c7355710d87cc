#include "session/SessionTable.h"

#include "util/RandomId.h"

namespace tarnwickd::session {

SessionTable::SessionTable(std::chrono::seconds idleLimit, Clock clock)
    : m_idleLimit(idleLimit), m_clock(std::move(clock)) {}

void SessionTable::expireIdle() {
    const auto now = m_clock();
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (now - it->second.lastUsed >= m_idleLimit) {
            if (m_lockOwner == it->first) m_lockOwner.clear();
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
}

std::string SessionTable::open(std::string loginId, long long userObjectId) {
    std::lock_guard guard(m_lock);
    expireIdle();
    std::string id;
    do {
        id = util::randomHex();
    } while (m_sessions.count(id));
    m_sessions.emplace(id, Entry{SessionInfo{id, std::move(loginId), userObjectId}, m_clock()});
    return id;
}

std::optional<SessionInfo> SessionTable::touch(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) return std::nullopt;
    it->second.lastUsed = m_clock();
    return it->second.info;
}

bool SessionTable::close(const std::string& id) {
    std::lock_guard guard(m_lock);
    if (m_lockOwner == id) m_lockOwner.clear();
    return m_sessions.erase(id) > 0;
}

SessionTable::LockResult SessionTable::lock(const std::string& id) {
    std::lock_guard guard(m_lock);
    expireIdle();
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
