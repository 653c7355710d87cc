#include "sql/StatementGuard.h"

#include <sqlite3.h>
#include <strings.h>

#include <string_view>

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

// Functions that reach the file system or the process, should a build carry them.
bool isForbiddenFunction(const char* name) {
    for (std::string_view forbidden : {"load_extension", "fts3_tokenizer", "readfile", "writefile", "edit",
                                       "sqlite_dbpage", "zipfile", "sqlar_compress", "sqlar_uncompress"}) {
        if (name && strcasecmp(name, forbidden.data()) == 0) return true;
    }
    return false;
}

}  // namespace

StatementGuard::StatementGuard(sqlite3* db, Mode mode) : m_db(db), m_mode(mode) {
    sqlite3_set_authorizer(m_db, &StatementGuard::authorize, this);
}

StatementGuard::~StatementGuard() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }

int StatementGuard::authorize(void* self, int action, const char* a, const char* b, const char*, const char*) {
    return static_cast<StatementGuard*>(self)->decide(action, a, b);
}

int StatementGuard::decide(int action, const char* a, const char* b) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
            if (!isInternalTable(a) && !isDocumentStoreTable(a)) return SQLITE_OK;
            m_denial = std::string("内部テーブル ") + a;
            return SQLITE_DENY;
        case SQLITE_FUNCTION:
            if (!isForbiddenFunction(b)) return SQLITE_OK;
            m_denial = std::string("関数 ") + b;
            return SQLITE_DENY;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (m_mode == Mode::ReadWrite && !isInternalTable(a) && !isDocumentStoreTable(a)) return SQLITE_OK;
            m_denial = m_mode == Mode::ReadWrite ? std::string("内部テーブル ") + a : "更新";
            return SQLITE_DENY;
        case SQLITE_ATTACH:
            m_denial = "ATTACH";
            return SQLITE_DENY;
        case SQLITE_DETACH:
            m_denial = "DETACH";
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            m_denial = "PRAGMA";
            return SQLITE_DENY;
        default:
            m_denial = "この種類の文";
            return SQLITE_DENY;
    }
}

}  // namespace tarnwickd::sql
