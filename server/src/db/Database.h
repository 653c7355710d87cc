#pragma once
// The plot database: a file, a pool of configured connections and the lock that
// lets one writing batch run at a time (readers go on beside it, WAL mode). A writer
// waits for that lock only so long (writerWait), then gives up with WriterBusy.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/Sqlite.h"

namespace tarnwickd::db {

// A writing batch found the writer lock taken for longer than the database waits.
class WriterBusy : public SqliteError {
public:
    explicit WriterBusy(std::chrono::milliseconds waited);
};

class Database {
public:
    static constexpr std::chrono::milliseconds kDefaultWriterWait{60'000};

    // Opens an existing database file; throws SqliteError when it cannot.
    explicit Database(std::string path, std::chrono::milliseconds writerWait = kDefaultWriterWait);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new database file with every table. Throws when the file exists.
    static void create(const std::string& path);

    // A connection borrowed from the pool for one exchange; given back on destruction.
    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> connection)
            : m_owner(&owner), m_connection(std::move(connection)) {}
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease();
        Connection& operator*() const noexcept { return *m_connection; }
        Connection* operator->() const noexcept { return m_connection.get(); }

    private:
        Database* m_owner;
        std::unique_ptr<Connection> m_connection;
    };

    Lease acquire();
    // Held by every batch that writes, for its whole transaction; throws WriterBusy
    // when it stays taken for longer than the database waits.
    std::unique_lock<std::timed_mutex> lockWriter();
    const std::string& path() const noexcept { return m_path; }

private:
    void giveBack(std::unique_ptr<Connection> connection);

    std::string m_path;
    std::mutex m_poolLock;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::timed_mutex m_writerLock;
    std::chrono::milliseconds m_writerWait;
};

// Applies the server's settings to a fresh connection: WAL, busy wait, the
// getdate() function, no extension loading, defensive mode, and the limits of
// SqliteLimits.h.
void configureConnection(Connection& connection);

}  // namespace tarnwickd::db
