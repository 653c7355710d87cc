#include "db/RowOwnerCheck.h"

#include <strings.h>

#include <cstring>

#include "db/Schema.h"
#include "db/Sqlite.h"
#include "policy/RolePolicy.h"

namespace tarnwickd::db {

namespace {

int columnIndex(std::string_view table, std::string_view column) {
    const TableDefinition* definition = findTable(table);
    if (!definition) return -1;
    for (std::size_t i = 0; i < definition->columns.size(); ++i) {
        if (definition->columns[i].name == column) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

RowOwnerCheck::RowOwnerCheck(Connection& connection, std::optional<long long> owner)
    : m_connection(connection), m_owner(owner) {
    if (!m_owner) return;
    for (const auto& owned : policy::ownedTables()) {
        // The table's key is its ObjectID (INTEGER PRIMARY KEY), handed to the hook as the row id.
        const bool byKey = owned.ownerColumn == "ObjectID";
        m_tables.push_back({owned.table, byKey ? -1 : columnIndex(owned.table, owned.ownerColumn)});
    }
    sqlite3_preupdate_hook(m_connection.raw(), &RowOwnerCheck::onChange, this);
}

RowOwnerCheck::~RowOwnerCheck() {
    if (m_owner) sqlite3_preupdate_hook(m_connection.raw(), nullptr, nullptr);
}

bool RowOwnerCheck::ownedBy(sqlite3* db, const OwnedTable& table, bool before, sqlite3_int64 key) const {
    if (table.ownerColumn < 0) return key == *m_owner;
    sqlite3_value* owner = nullptr;
    const int result = before ? sqlite3_preupdate_old(db, table.ownerColumn, &owner)
                              : sqlite3_preupdate_new(db, table.ownerColumn, &owner);
    return result == SQLITE_OK && owner != nullptr && sqlite3_value_type(owner) == SQLITE_INTEGER &&
           sqlite3_value_int64(owner) == *m_owner;
}

void RowOwnerCheck::onChange(void* self, sqlite3* db, int operation, const char*, const char* table,
                             sqlite3_int64 oldKey, sqlite3_int64 newKey) {
    auto& check = *static_cast<RowOwnerCheck*>(self);
    for (const auto& owned : check.m_tables) {
        if (owned.name.size() != std::strlen(table) || strncasecmp(owned.name.data(), table, owned.name.size()) != 0) {
            continue;
        }
        const bool before = operation == SQLITE_INSERT || check.ownedBy(db, owned, true, oldKey);
        const bool after = operation == SQLITE_DELETE || check.ownedBy(db, owned, false, newKey);
        if (!before || !after) {
            check.m_violated = true;
            sqlite3_interrupt(db);  // stops the statement at its next step
        }
        return;
    }
}

}  // namespace tarnwickd::db
