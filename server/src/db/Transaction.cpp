/*
 * Begins a transaction in the constructor and rolls it back in the destructor unless commit
 * succeeded. A writing transaction takes the database's writer lock before BEGIN IMMEDIATE.
 * Because the lock is the first member, it is released only after the rollback. Savepoint handles
 * a named savepoint in the same way.
 */
#include "db/Transaction.h"

namespace tarnwickd::db {

Transaction::Transaction(Database& database, Connection& connection, Kind kind) : m_connection(connection) {
    if (kind == Kind::Writing) m_writer = database.lockWriter();
    m_connection.exec(kind == Kind::Writing ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    if (m_done || !isOpen()) return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const SqliteError&) {
        // The connection is closed or broken; SQLite rolls back when it goes.
    }
}

// m_done is set only after COMMIT succeeds, so a failed commit is still rolled back by the
// destructor.
void Transaction::commit() {
    m_connection.exec("COMMIT");
    m_done = true;
}

bool Transaction::isOpen() const noexcept { return sqlite3_get_autocommit(m_connection.raw()) == 0; }

Savepoint::Savepoint(Connection& connection) : m_connection(connection) { m_connection.exec("SAVEPOINT unit"); }

Savepoint::~Savepoint() {
    if (m_released || sqlite3_get_autocommit(m_connection.raw()) != 0) return;
    try {
        m_connection.exec("ROLLBACK TO unit");
        // ROLLBACK TO leaves the savepoint open, so RELEASE follows to remove it.
        m_connection.exec("RELEASE unit");
    } catch (const SqliteError&) {
        // The enclosing transaction's own clean-up follows.
    }
}

void Savepoint::release() {
    m_connection.exec("RELEASE unit");
    m_released = true;
}

void Savepoint::rollback() { m_connection.exec("ROLLBACK TO unit"); }

}  // namespace tarnwickd::db
