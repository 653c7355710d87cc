#pragma once
// The plot database: a file, a pool of configured connections and the lock that
// lets one writing batch run at a time (readers go on beside it, WAL mode).

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/Sqlite.h"

namespace tarnwickd::db {

class Database {
public:
    // Opens an existing database file; throws SqliteError when it cannot.
    explicit Database(std::string path);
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
    // Held by every batch that writes, for its whole transaction.
    std::mutex& writerLock() noexcept { return m_writerLock; }
    const std::string& path() const noexcept { return m_path; }

private:
    void giveBack(std::unique_ptr<Connection> connection);

    std::string m_path;
    std::mutex m_poolLock;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::mutex m_writerLock;
};

// Applies the server's settings to a fresh connection: WAL, busy wait, the
// getdate() function, no extension loading, defensive mode.
void configureConnection(Connection& connection);

}  // namespace tarnwickd::db
