#pragma once
// One SQLite transaction, rolled back on destruction unless committed. A writing
// transaction also holds the database's writer lock, so writing batches follow
// one another instead of polling for SQLite's lock; a writer that cannot have the lock
// within the database's wait gets WriterBusy.

#include <mutex>

#include "db/Database.h"

namespace tarnwickd::db {

class Transaction {
public:
    enum class Kind { Reading, Writing };

    Transaction(Database& database, Connection& connection, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // False once SQLite has ended the transaction by itself (after some errors).
    bool isOpen() const noexcept;

private:
    std::unique_lock<std::timed_mutex> m_writer;
    Connection& m_connection;
    bool m_done = false;
};

// A savepoint inside an open transaction: undone unless released.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    // Undoes the work since the savepoint and keeps it open.
    void rollback();

private:
    Connection& m_connection;
    bool m_released = false;
};

}  // namespace tarnwickd::db
