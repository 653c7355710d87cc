#include "sql/StatementGuard.h"

#include <sqlite3.h>
#include <strings.h>

#include <cstring>
#include <string_view>

#include "policy/RolePolicy.h"

namespace tarnwickd::sql {

namespace {

bool startsWithNoCase(const char* text, std::string_view prefix) {
    return text && strncasecmp(text, prefix.data(), prefix.size()) == 0;
}

bool isInternalTable(const char* table) {
    return startsWithNoCase(table, "sqlite_") || startsWithNoCase(table, "pragma_");
}

// The document store's tables (its users' password hashes among them) are the
// document server's own, not the plot database's.
bool isDocumentStoreTable(const char* table) { return startsWithNoCase(table, "ds_"); }

// count, max, getdate and like are what the clients use; the rest are of the same kind
// (group_concat's result is held to the string length limit like any other value).
constexpr std::string_view kAllowedFunctions[] = {
    "count", "max", "min", "sum", "total", "avg", "coalesce", "ifnull", "like", "getdate", "group_concat",
};

}  // namespace

bool StatementGuard::isAllowedFunction(const char* name) {
    if (!name) return false;
    for (std::string_view allowed : kAllowedFunctions) {
        if (allowed.size() == std::strlen(name) && strncasecmp(name, allowed.data(), allowed.size()) == 0) return true;
    }
    return false;
}

StatementGuard::StatementGuard(sqlite3* db, Mode mode, const policy::Caller& caller)
    : m_db(db), m_mode(mode), m_caller(caller) {
    sqlite3_set_authorizer(m_db, &StatementGuard::authorize, this);
}

StatementGuard::~StatementGuard() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }

int StatementGuard::authorize(void* self, int action, const char* a, const char* b, const char*,
                              const char* trigger) {
    return static_cast<StatementGuard*>(self)->decide(action, a, b, trigger != nullptr);
}

int StatementGuard::deny(std::string what) {
    m_denial = std::move(what);
    return SQLITE_DENY;
}

int StatementGuard::decideWrite(int action, const char* table, const char* column, bool byTrigger) {
    if (m_mode == Mode::ReadOnly) return deny("更新");
    if (isInternalTable(table) || isDocumentStoreTable(table)) return deny(std::string("内部テーブル ") + table);
    // What a trigger writes is the doing of the schema that defined it (no client
    // statement can create one); the role bounds the statement that fired it.
    if (!m_caller.isGeneral() || !table || byTrigger) return SQLITE_OK;
    const bool allowed = action == SQLITE_UPDATE ? policy::generalMayUpdateColumn(table, column ? column : "")
                                                 : policy::generalMayInsertOrDelete(table);
    if (allowed) return SQLITE_OK;
    if (action == SQLITE_UPDATE && policy::generalOwnership(table) != policy::RowOwnership::None) {
        return deny(std::string("一般ユーザーによる ") + table + "." + (column ? column : "") + " の変更");
    }
    return deny(std::string("一般ユーザーによる ") + table + " の変更（管理者だけが変更できます）");
}

int StatementGuard::decide(int action, const char* a, const char* b, bool byTrigger) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
            if (isInternalTable(a) || isDocumentStoreTable(a)) return deny(std::string("内部テーブル ") + a);
            // Stored passwords read as NULL in a general user's statements, inside
            // conditions too, so that no condition can probe them.
            if (m_caller.isGeneral() && a && b && !policy::generalMayRead(a, b)) return SQLITE_IGNORE;
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            if (isAllowedFunction(b)) return SQLITE_OK;
            return deny(std::string("関数 ") + (b ? b : ""));
        case SQLITE_INSERT:
        case SQLITE_DELETE:
            return decideWrite(action, a, nullptr, byTrigger);
        case SQLITE_UPDATE:
            return decideWrite(action, a, b, byTrigger);
        case SQLITE_ATTACH:
            return deny("ATTACH");
        case SQLITE_DETACH:
            return deny("DETACH");
        case SQLITE_PRAGMA:
            return deny("PRAGMA");
        default:
            return deny("この種類の文");
    }
}

}  // namespace tarnwickd::sql
