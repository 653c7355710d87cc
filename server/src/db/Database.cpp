/*
 * Opens, creates and pools SQLite connections for the plot database, each set up by
 * configureConnection before use. acquire hands out a Lease holding an idle pooled connection or a
 * newly opened one, and the Lease's destructor returns it through giveBack, which keeps at most 16
 * idle. lockWriter makes writing batches take a timed mutex in turn and turns a timeout into
 * WriterBusy.
 */
#include "db/Database.h"

#include <filesystem>

#include "db/Schema.h"
#include "db/ServerClock.h"
#include "db/SqliteLimits.h"

namespace tarnwickd::db {

namespace {

// SQLite's own wait on a locked file before it reports SQLITE_BUSY; apart from the writer lock's
// wait.
constexpr int kBusyTimeoutMs = 30000;
constexpr std::size_t kMaxIdleConnections = 16;

void getdateFunction(sqlite3_context* context, int, sqlite3_value**) {
    const std::string now = serverNow();
    // SQLITE_TRANSIENT makes SQLite copy the text, since now is destroyed when the function
    // returns.
    sqlite3_result_text(context, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

}  // namespace

void configureConnection(Connection& connection) {
    sqlite3* db = connection.raw();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // With the schema untrusted, triggers and views may call only functions marked innocuous.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    for (const auto& [limit, value] : kSqliteLimits) sqlite3_limit(db, limit, value);
    // Registered on each connection, so SQL on any pooled connection can call getdate(); a failure
    // throws before the connection is handed out.
    const int result = sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, nullptr, getdateFunction,
                                                  nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throw SqliteError(result, connection.lastError());
    // WAL lets readers go on while one writer commits.
    connection.exec("PRAGMA journal_mode=WAL");
    connection.exec("PRAGMA synchronous=NORMAL");
    // Connections live long in the pool; a page cache of 8 MiB (SQLite's default is 2 MiB)
    // keeps the indexes that searches and look-ups walk out of pread and its copies.
    connection.exec("PRAGMA cache_size=-8192");
}

// The wait is shown in whole seconds, truncated: 60000 ms gives 60, 1500 ms gives 1.
WriterBusy::WriterBusy(std::chrono::milliseconds waited)
    : SqliteError(SQLITE_BUSY, "他の更新が " + std::to_string(waited.count() / 1000) +
                                   " 秒のうちに終わらないため、書き込めませんでした。しばらくしてからやり直してください。") {}

Database::Database(std::string path, std::chrono::milliseconds writerWait)
    : m_path(std::move(path)), m_writerWait(writerWait) {
    // A missing file throws SQLITE_CANTOPEN before any open; new files come only from create.
    if (!std::filesystem::is_regular_file(m_path)) {
        throw SqliteError(SQLITE_CANTOPEN, "no database at " + m_path);
    }
    // Fails early, at start-up, when the file is not a database of ours.
    auto probe = acquire();
    // The probe's Lease gives its connection back when the constructor ends, so the first acquire
    // reuses it.
    probe->prepare("SELECT count(*) FROM t_printtype").step();
}

void Database::create(const std::string& path) {
    // Never overwrites: any existing path, even an empty file, throws.
    if (std::filesystem::exists(path)) throw SqliteError(SQLITE_CANTOPEN, "a database already exists at " + path);
    auto connection = Connection::open(path, true);
    configureConnection(connection);
    createSchema(connection);
}

Database::Lease::~Lease() {
    if (m_connection) m_owner->giveBack(std::move(m_connection));
}

Database::Lease Database::acquire() {
    {
        // The pool lock covers only the idle list; a new connection is opened after it is
        // released, so slow opens do not hold up other acquire or giveBack calls.
        std::lock_guard guard(m_poolLock);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    auto connection = std::make_unique<Connection>(Connection::open(m_path, false));
    configureConnection(*connection);
    return Lease(*this, std::move(connection));
}

std::unique_lock<std::timed_mutex> Database::lockWriter() {
    std::unique_lock lock(m_writerLock, m_writerWait);
    if (!lock.owns_lock()) throw WriterBusy(m_writerWait);
    return lock;
}

void Database::giveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard guard(m_poolLock);
    // With 16 already idle, the extra connection is dropped here instead of kept.
    if (m_idle.size() < kMaxIdleConnections) m_idle.push_back(std::move(connection));
}

}  // namespace tarnwickd::db
