#pragma once
// Row ownership, enforced by the database while a statement runs. While a general
// user's statements run on a connection, SQLite's pre-update hook shows every row the
// connection inserts, updates or deletes in the tables whose rows belong to someone
// (policy::ownedTables); its owner, before and after the change, must be the user. A row
// of someone else interrupts the statement at once, unless it is an update the policy
// allows on others' rows (a receipt: every changed column is one the policy names); the
// caller sees violated() and undoes the work. Nothing is checked, and nothing is installed, for administrators and
// for the server's own statements.

#include <optional>
#include <string_view>
#include <vector>

#include <sqlite3.h>

namespace tarnwickd::db {

class Connection;

class RowOwnerCheck {
public:
    // owner: the general user whose rows alone may change; nullopt checks nothing.
    RowOwnerCheck(Connection& connection, std::optional<long long> owner);
    ~RowOwnerCheck();
    RowOwnerCheck(const RowOwnerCheck&) = delete;
    RowOwnerCheck& operator=(const RowOwnerCheck&) = delete;

    // Whether a statement touched a row of someone else since the check began.
    bool violated() const noexcept { return m_violated; }

private:
    struct OwnedTable {
        std::string_view name;
        int ownerColumn;  // index of OwnerID; -1: the row key (ObjectID) is the owner
        std::vector<std::string_view> columns;  // names by index, as the hook counts them
    };

    static void onChange(void* self, sqlite3* db, int operation, const char* database, const char* table,
                         sqlite3_int64 oldKey, sqlite3_int64 newKey);
    bool ownedBy(sqlite3* db, const OwnedTable& table, bool before, sqlite3_int64 key) const;
    static bool allowedOnOthersRow(sqlite3* db, const OwnedTable& table);

    Connection& m_connection;
    std::optional<long long> m_owner;
    std::vector<OwnedTable> m_tables;
    bool m_violated = false;
};

}  // namespace tarnwickd::db
