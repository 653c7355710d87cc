#pragma once
// Watches every statement a client sent while SQLite prepares it: only reading and
// changing rows of the database's own tables is allowed; anything that reaches
// outside the database (ATTACH, PRAGMA, extension loading, internal tables) or into
// its schema is denied. Installed for the life of the guard, removed after.

#include <string>

struct sqlite3;

namespace tarnwickd::sql {

class StatementGuard {
public:
    enum class Mode { ReadOnly, ReadWrite };

    StatementGuard(sqlite3* db, Mode mode);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

    // What the last denial was about; empty when nothing was denied.
    const std::string& denial() const noexcept { return m_denial; }
    void clearDenial() noexcept { m_denial.clear(); }

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
    int decide(int action, const char* a, const char* b);

    sqlite3* m_db;
    Mode m_mode;
    std::string m_denial;
};

}  // namespace tarnwickd::sql
