/*
 * Watches each row change on one connection through SQLite's pre-update hook and records whether a
 * statement touched a row the acting general user does not own. The constructor builds, for each
 * owned table of the policy, its column names from the schema and where its owner lives, then
 * installs onChange; the destructor removes the hook. onChange finds the table by name regardless
 * of case, checks the owner before and after through ownedBy, and for updates that keep the key
 * falls back to allowedOnOthersRow; a refusal sets m_violated and interrupts the statement.
 */
#include "db/RowOwnerCheck.h"

#include <strings.h>

#include <cstring>
#include <optional>
#include <vector>

#include "db/Schema.h"
#include "db/Sqlite.h"
#include "policy/RolePolicy.h"

namespace tarnwickd::db {

namespace {

// Names in schema order, which is the order the hook's column indexes follow; a table findTable
// does not know gives an empty list.
std::vector<std::string_view> columnNames(std::string_view table) {
    std::vector<std::string_view> names;
    if (const TableDefinition* definition = findTable(table)) {
        for (const auto& column : definition->columns) names.push_back(column.name);
    }
    return names;
}

// -1 when the name is not in the list.
int columnIndex(const std::vector<std::string_view>& columns, std::string_view column) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == column) return static_cast<int>(i);
    }
    return -1;
}

std::optional<long long> integerOf(sqlite3_value* value) {
    // Only integer values pass; NULL, text such as '5' or a real gives nullopt.
    if (value == nullptr || sqlite3_value_type(value) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_value_int64(value);
}

// Compares by storage type, then value: 1 and 1.0 differ, as do '1' and 1; two NULLs are equal.
bool sameValue(sqlite3_value* a, sqlite3_value* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b)) return false;
    switch (type) {
        case SQLITE_NULL: return true;
        case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
        case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
        default: {
            // The pointers first: asking for the text may convert it, which changes its size.
            const bool text = type == SQLITE_TEXT;
            const void* first = text ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
            const void* second = text ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
            const int length = sqlite3_value_bytes(a);
            if (length != sqlite3_value_bytes(b)) return false;
            // A zero length skips memcmp, as the pointers of empty values may be null.
            return length == 0 || std::memcmp(first, second, static_cast<std::size_t>(length)) == 0;
        }
    }
}

}  // namespace

namespace {

}  // namespace

RowOwnerCheck::RowOwnerCheck(Connection& connection, std::optional<long long> owner)
    : m_connection(connection), m_owner(owner) {
    if (!m_owner) return;
    for (const auto& owned : policy::ownedTables()) {
        // The table's key is its ObjectID (INTEGER PRIMARY KEY), handed to the hook as the row id.
        const bool byKey = owned.ownerColumn == "ObjectID";
        auto columns = columnNames(owned.table);
        // Key-owned tables get -1, which ownedBy reads as "compare the row id".
        const int ownerColumn = byKey ? -1 : columnIndex(columns, owned.ownerColumn);
        m_tables.push_back({owned.table, ownerColumn, std::move(columns)});
    }
    // SQLite keeps one pre-update hook per connection, so this replaces any hook set before.
    sqlite3_preupdate_hook(m_connection.raw(), &RowOwnerCheck::onChange, this);
}

RowOwnerCheck::~RowOwnerCheck() {
    // Removed only when the constructor installed it.
    if (m_owner) sqlite3_preupdate_hook(m_connection.raw(), nullptr, nullptr);
}

bool RowOwnerCheck::ownedBy(sqlite3* db, const OwnedTable& table, bool before, sqlite3_int64 key) const {
    // Example with owner 42: deleting row 42 of a key-owned table passes, row 7 does not.
    if (table.ownerColumn < 0) return key == *m_owner;
    sqlite3_value* owner = nullptr;
    const int result = before ? sqlite3_preupdate_old(db, table.ownerColumn, &owner)
                              : sqlite3_preupdate_new(db, table.ownerColumn, &owner);
    // A NULL or non-integer owner value, or a failed read, counts as not owned.
    return result == SQLITE_OK && owner != nullptr && sqlite3_value_type(owner) == SQLITE_INTEGER &&
           sqlite3_value_int64(owner) == *m_owner;
}

bool RowOwnerCheck::allowedOnOthersRow(sqlite3* db, const OwnedTable& table) {
    const int count = sqlite3_preupdate_count(db);
    // Every changed column must be allowed by the policy for its old and new integers; an
    // unchanged column is skipped, and a column index past the schema's list refuses the row.
    for (int i = 0; i < count; ++i) {
        sqlite3_value* before = nullptr;
        sqlite3_value* after = nullptr;
        if (sqlite3_preupdate_old(db, i, &before) != SQLITE_OK || sqlite3_preupdate_new(db, i, &after) != SQLITE_OK) {
            return false;
        }
        if (sameValue(before, after)) continue;
        const auto index = static_cast<std::size_t>(i);
        if (index >= table.columns.size() ||
            !policy::generalMayChangeOthersRow(table.name, table.columns[index], integerOf(before), integerOf(after))) {
            return false;
        }
    }
    return true;
}

void RowOwnerCheck::onChange(void* self, sqlite3* db, int operation, const char*, const char* table,
                             sqlite3_int64 oldKey, sqlite3_int64 newKey) {
    auto& check = *static_cast<RowOwnerCheck*>(self);
    for (const auto& owned : check.m_tables) {
        // Exact length plus a case-insensitive compare, as SQLite table names ignore case; a table
        // not in the list returns without any check.
        if (owned.name.size() != std::strlen(table) || strncasecmp(owned.name.data(), table, owned.name.size()) != 0) {
            continue;
        }
        // An insert has no old row and a delete no new one, so that side counts as owned.
        const bool before = operation == SQLITE_INSERT || check.ownedBy(db, owned, true, oldKey);
        const bool after = operation == SQLITE_DELETE || check.ownedBy(db, owned, false, newKey);
        // Example: user 42 updating a row of user 7 passes only when the key stays and
        // allowedOnOthersRow accepts every changed column.
        const bool allowed = (before && after) ||
                             (operation == SQLITE_UPDATE && oldKey == newKey && allowedOnOthersRow(db, owned));
        if (!allowed) {
            // The flag stays set for the object's life; the caller reads violated() and undoes the
            // work.
            check.m_violated = true;
            sqlite3_interrupt(db);  // stops the statement at its next step
        }
        return;
    }
}

}  // namespace tarnwickd::db
