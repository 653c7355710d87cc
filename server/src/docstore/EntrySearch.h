#pragma once
// The document-server search: the live entries of one class whose keys match a
// search row, optionally in one life-cycle state. A row gives one or two key
// values; with two, the condition joins them with AND or OR. Each key is looked
// up through the index on (key, value), so an equal or starts-with condition
// touches only the entries it finds. A value that is not of its key's type
// matches nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/Sqlite.h"
#include "docstore/Catalogue.h"

namespace tarnwickd::docstore {

struct KeyCondition {
    StoreAttribute attribute;
    search::MatchKind kind = search::MatchKind::Equal;
};

struct EntryCondition {
    long long classId = 0;
    std::vector<StoreAttribute> classKeys;  // names the key values of the entries found
    KeyCondition first;
    std::optional<KeyCondition> second;
    bool either = false;  // OR instead of AND between the two keys
    std::string status;   // empty: any state
};

struct FoundEntry {
    StoredDrawing drawing;
    std::vector<std::pair<std::string, std::string>> keyValues;  // alias, value
};

class EntrySearch {
public:
    // Takes its statements from the connection's cache; the connection must outlive the search.
    EntrySearch(db::Connection& connection, const EntryCondition& condition);

    // At most limit entries, ordered by document number.
    std::vector<FoundEntry> find(std::string_view firstKey, std::string_view secondKey, std::size_t limit);

private:
    void bindKey(int index, const KeyCondition& key, std::string_view value);
    std::vector<std::pair<std::string, std::string>> keyValuesOf(long long entryId);

    EntryCondition m_condition;
    std::shared_ptr<db::Statement> m_entries;
    std::shared_ptr<db::Statement> m_values;
};

}  // namespace tarnwickd::docstore
