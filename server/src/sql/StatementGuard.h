#pragma once
// Watches every statement a client sent while SQLite prepares it (the authorizer):
//  - only reading and changing rows of the plot database's own tables; anything that
//    reaches outside the database (ATTACH, PRAGMA, internal tables, the document store's
//    ds_ tables) or into its schema is denied;
//  - only the SQL functions of the allow-list: those the clients' statements use and a
//    few more of the same kind, each linear in its input, so that no single call can
//    outlast the query deadline (zeroblob, randomblob, printf, replace, instr, hex,
//    load_extension and the like are denied);
//  - what the caller's role allows (policy::RolePolicy): a general user's writes to
//    master data and to columns of t_user other than the password are denied, and other
//    users' stored passwords read as NULL.
// Installed for the life of the guard, removed after.

#include <string>

#include "policy/Caller.h"

struct sqlite3;

namespace tarnwickd::sql {

class StatementGuard {
public:
    enum class Mode { ReadOnly, ReadWrite };

    StatementGuard(sqlite3* db, Mode mode, const policy::Caller& caller);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

    // What the last denial was about; empty when nothing was denied.
    const std::string& denial() const noexcept { return m_denial; }
    void clearDenial() noexcept { m_denial.clear(); }

    // Whether a function may be called in client SQL (name without regard to case).
    static bool isAllowedFunction(const char* name);

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
    // byTrigger: the access is made by a trigger's body, not by the statement itself.
    int decide(int action, const char* a, const char* b, bool byTrigger);
    int deny(std::string what);
    int decideWrite(int action, const char* table, const char* column, bool byTrigger);

    sqlite3* m_db;
    Mode m_mode;
    policy::Caller m_caller;
    std::string m_denial;
};

}  // namespace tarnwickd::sql
