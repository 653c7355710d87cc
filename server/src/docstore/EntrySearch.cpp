#include "docstore/EntrySearch.h"

#include "docstore/KeyValues.h"

#include <algorithm>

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

// The comparison of key value alias v with parameter ?N.
std::string keyComparison(const KeyCondition& key, std::string_view alias, int parameter) {
    const std::string column = key.attribute.type == KeyType::Number ? "NumberValue" : "TextValue";
    return std::string(alias) + ".AttributeID = " + std::to_string(key.attribute.id) + " AND " + std::string(alias) +
           "." + column + " " + std::string(comparisonOf(key.kind)) + " ?" + std::to_string(parameter) +
           (isLikeKind(key.kind) ? " ESCAPE '\\'" : "");
}

// The entries whose key has a value that compares with parameter ?N.
std::string keySubquery(const KeyCondition& key, int parameter) {
    return "e.EntryID IN (SELECT EntryID FROM ds_entry_value v WHERE " + keyComparison(key, "v", parameter) + ")";
}

// The key value rows joined to the entry; an entry has at most one value per key.
std::string keyJoin(const KeyCondition& key, std::string_view alias, int parameter) {
    return "JOIN ds_entry_value " + std::string(alias) + " ON " + std::string(alias) + ".EntryID = e.EntryID AND " +
           keyComparison(key, alias, parameter) + " ";
}

// Parameters: ?1 class, ?3 first key, ?4 second key, ?5 state. One key, or two
// joined with AND, join the key rows, so that SQLite starts from the key index and
// reads nothing else; two keys joined with OR are each a subquery. There is no
// LIMIT: with one, SQLite sorts into an ephemeral table with a pager of its own for
// every query, which cost more than the search; its in-memory sorter (spilling to
// temporary files for very large results) is used instead, and find() stops stepping
// at the limit.
std::string entriesStatement(const EntryCondition& condition) {
    std::string joins;
    std::string keys;
    if (condition.second && condition.either) {
        keys = "AND (" + keySubquery(condition.first, 3) + " OR " + keySubquery(*condition.second, 4) + ") ";
    } else {
        joins = keyJoin(condition.first, "v1", 3);
        if (condition.second) joins += keyJoin(*condition.second, "v2", 4);
    }
    return storedDrawingSelect(joins) + "AND d.DeploymentID = e.LatestDeploymentID AND e.ClassID = ?1 " + keys +
           (condition.status.empty() ? "" : "AND e.Status = ?5 ") + "ORDER BY e.DocumentNo, e.EntryID";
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
    : m_condition(condition),
      m_entries(connection.cached(entriesStatement(condition))),
      // The class's keys name the values, so that a hit costs one look-up in the
      // values' primary key and no join.
      m_values(connection.cached(
          "SELECT AttributeID, TextValue FROM ds_entry_value WHERE EntryID = ? ORDER BY AttributeID")) {}

void EntrySearch::bindKey(int index, const KeyCondition& key, std::string_view value) {
    const auto stored = storedValueOf(key.attribute.type, value);
    if (!stored) return m_entries->bindNull(index);  // compares as unknown: nothing matches
    if (stored->number) return m_entries->bind(index, *stored->number);
    m_entries->bind(index, isLikeKind(key.kind) ? likePattern(stored->text, key.kind) : stored->text);
}

std::vector<FoundEntry> EntrySearch::find(std::string_view firstKey, std::string_view secondKey, std::size_t limit) {
    m_entries->reset();
    m_entries->bind(1, m_condition.classId);
    bindKey(3, m_condition.first, firstKey);
    if (m_condition.second) bindKey(4, *m_condition.second, secondKey);
    if (!m_condition.status.empty()) m_entries->bind(5, m_condition.status);
    std::vector<FoundEntry> found;
    while (found.size() < limit && m_entries->step()) {
        FoundEntry entry{storedDrawingOf(*m_entries), {}};
        found.push_back(std::move(entry));
    }
    for (FoundEntry& entry : found) entry.keyValues = keyValuesOf(entry.drawing.entryId);
    return found;
}

std::vector<std::pair<std::string, std::string>> EntrySearch::keyValuesOf(long long entryId) {
    m_values->reset();
    m_values->bind(1, entryId);
    std::vector<std::pair<std::string, std::string>> values;
    while (m_values->step()) {
        const long long attribute = m_values->columnInt(0);
        const auto& keys = m_condition.classKeys;
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&](const StoreAttribute& k) { return k.id == attribute; });
        if (key != keys.end()) values.emplace_back(key->alias, m_values->columnText(1).value_or(""));
    }
    return values;
}

}  // namespace tarnwickd::docstore
