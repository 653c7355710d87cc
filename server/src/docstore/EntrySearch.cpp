#include "docstore/EntrySearch.h"

#include "docstore/KeyValues.h"

namespace tarnwickd::docstore {

namespace {

using search::KeyType;
using search::MatchKind;

bool isLikeKind(MatchKind kind) {
    return kind == MatchKind::Contains || kind == MatchKind::StartsWith || kind == MatchKind::EndsWith;
}

std::string_view comparisonOf(MatchKind kind) {
    switch (kind) {
        case MatchKind::AtLeast:
            return ">=";
        case MatchKind::AtMost:
            return "<=";
        case MatchKind::Contains:
        case MatchKind::StartsWith:
        case MatchKind::EndsWith:
            return "LIKE";
        case MatchKind::Equal:
            break;
    }
    return "=";
}

// The entries whose key has a value that compares with parameter ?N.
std::string keyClause(const KeyCondition& key, int parameter) {
    const std::string column = key.attribute.type == KeyType::Number ? "NumberValue" : "TextValue";
    return "e.EntryID IN (SELECT EntryID FROM ds_entry_value WHERE AttributeID = " + std::to_string(key.attribute.id) +
           " AND " + column + " " + std::string(comparisonOf(key.kind)) + " ?" + std::to_string(parameter) +
           (isLikeKind(key.kind) ? " ESCAPE '\\'" : "") + ")";
}

// Parameters: ?1 class, ?2 limit, ?3 first key, ?4 second key, ?5 state.
std::string entriesStatement(const EntryCondition& condition) {
    std::string keys = keyClause(condition.first, 3);
    if (condition.second) {
        keys = "(" + keys + (condition.either ? " OR " : " AND ") + keyClause(*condition.second, 4) + ")";
    }
    return std::string(kStoredDrawingSelect) + "AND d.DeploymentID = e.LatestDeploymentID AND e.ClassID = ?1 AND " +
           keys + (condition.status.empty() ? "" : " AND e.Status = ?5") + " ORDER BY e.DocumentNo, e.EntryID LIMIT ?2";
}

std::string likePattern(std::string_view value, MatchKind kind) {
    std::string pattern = kind == MatchKind::StartsWith ? "" : "%";
    for (char c : value) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    if (kind != MatchKind::EndsWith) pattern += '%';
    return pattern;
}

}  // namespace

EntrySearch::EntrySearch(db::Connection& connection, const EntryCondition& condition)
    : m_connection(connection), m_condition(condition), m_entries(connection.cached(entriesStatement(condition))) {}

void EntrySearch::bindKey(int index, const KeyCondition& key, std::string_view value) {
    const auto stored = storedValueOf(key.attribute.type, value);
    if (!stored) return m_entries->bindNull(index);  // compares as unknown: nothing matches
    if (stored->number) return m_entries->bind(index, *stored->number);
    m_entries->bind(index, isLikeKind(key.kind) ? likePattern(stored->text, key.kind) : stored->text);
}

std::vector<FoundEntry> EntrySearch::find(std::string_view firstKey, std::string_view secondKey, std::size_t limit) {
    m_entries->reset();
    m_entries->bind(1, m_condition.classId);
    m_entries->bind(2, static_cast<long long>(limit));
    bindKey(3, m_condition.first, firstKey);
    if (m_condition.second) bindKey(4, *m_condition.second, secondKey);
    if (!m_condition.status.empty()) m_entries->bind(5, m_condition.status);
    std::vector<FoundEntry> found;
    while (m_entries->step()) {
        FoundEntry entry{storedDrawingOf(*m_entries), {}};
        found.push_back(std::move(entry));
    }
    for (FoundEntry& entry : found) entry.keyValues = keyValuesOf(m_connection, entry.drawing.entryId);
    return found;
}

}  // namespace tarnwickd::docstore
