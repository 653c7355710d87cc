/*
 * Wraps SQLite handles in owning objects and turns every failing result into a SqliteError that
 * carries the code and SQLite's message. Connection prepares statements, runs plain SQL and keeps
 * a bounded cache of shared prepared statements. Statement binds parameters, steps through rows
 * and reads columns.
 */
#include "db/Sqlite.h"

namespace tarnwickd::db {

namespace {

// Prefers the connection's own last message, which is more specific. Falls back to the generic
// text for the code when there is no handle or no message.
std::string messageOf(sqlite3* db, int code) {
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return text ? text : sqlite3_errstr(code);
}

}  // namespace

void Statement::check(int result) const {
    if (result != SQLITE_OK) {
        sqlite3* db = sqlite3_db_handle(m_statement.get());
        throw SqliteError(result, messageOf(db, result));
    }
}

void Statement::bind(int index, std::string_view text) {
    // The explicit length lets views that are not NUL-terminated bind correctly. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, so the view need not outlive this call.
    check(sqlite3_bind_text(m_statement.get(), index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
}

void Statement::bind(int index, long long number) {
    check(sqlite3_bind_int64(m_statement.get(), index, number));
}

void Statement::bind(int index, double number) { check(sqlite3_bind_double(m_statement.get(), index, number)); }

void Statement::bindNull(int index) { check(sqlite3_bind_null(m_statement.get(), index)); }

bool Statement::step() {
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW) return true;
    // Any result other than a row or done, such as busy or a constraint failure, throws.
    if (result == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(m_statement.get());
    throw SqliteError(result, messageOf(db, result));
}

void Statement::reset() {
    // Clearing the bindings as well means a reused statement sees NULL for every parameter that is
    // not bound again.
    sqlite3_reset(m_statement.get());
    sqlite3_clear_bindings(m_statement.get());
}

int Statement::columnCount() const noexcept { return sqlite3_column_count(m_statement.get()); }

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(m_statement.get(), column);
    return name ? name : std::string{};
}

std::optional<std::string> Statement::columnText(int column) const {
    if (sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL) return std::nullopt;
    const auto* text = sqlite3_column_text(m_statement.get(), column);
    // The length is read after the text pointer, and the copy uses that length, so embedded NUL
    // bytes survive.
    const int length = sqlite3_column_bytes(m_statement.get(), column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

long long Statement::columnInt(int column) const {
    return sqlite3_column_int64(m_statement.get(), column);
}

bool Statement::isReadOnly() const noexcept { return sqlite3_stmt_readonly(m_statement.get()) != 0; }

Connection Connection::open(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // The handle is owned before the result is checked, because SQLite may return a handle even
    // when opening fails, and that handle must still be closed.
    Connection connection(db);
    if (result != SQLITE_OK) {
        throw SqliteError(result, "cannot open database " + path + ": " + messageOf(db, result));
    }
    // Extended codes let SqliteError::code tell, for example, a trigger's abort apart from other
    // constraint failures.
    sqlite3_extended_result_codes(db, 1);
    return connection;
}

void Connection::exec(const std::string& sql) {
    char* error = nullptr;
    const int result = sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        std::string message = error ? error : messageOf(m_db.get(), result);
        sqlite3_free(error);
        throw SqliteError(result, message);
    }
}

Statement Connection::prepare(std::string_view sql, std::string_view* rest) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v2(m_db.get(), sql.data(), static_cast<int>(sql.size()),
                                          &statement, &tail);
    // Wrapped before the check so that a partly prepared statement is finalized. For text that
    // holds no statement the handle is null, and the Statement tests false.
    Statement prepared(statement);
    if (result != SQLITE_OK) throw SqliteError(result, messageOf(m_db.get(), result));
    if (rest) {
        // tail points into sql just past the first statement, so rest lets a caller prepare a text
        // of several statements one statement at a time.
        const auto consumed = static_cast<std::size_t>(tail - sql.data());
        *rest = sql.substr(consumed);
    }
    return prepared;
}

std::shared_ptr<Statement> Connection::cached(std::string_view sql) {
    auto found = m_cached.find(sql);
    if (found != m_cached.end()) {
        // The previous run's state and bindings are cleared before the statement is handed out
        // again.
        found->second->reset();
        return found->second;
    }
    // Statements still held by a caller live on after the cache lets them go.
    if (m_cached.size() >= kMaxCachedStatements) m_cached.clear();
    // When the cache is full, all of it is dropped rather than one entry: the 65th distinct text
    // starts a fresh cache that holds only itself.
    return m_cached.emplace(std::string(sql), std::make_shared<Statement>(prepare(sql))).first->second;
}

int Connection::changes() const noexcept { return sqlite3_changes(m_db.get()); }

long long Connection::lastInsertRowid() const noexcept { return sqlite3_last_insert_rowid(m_db.get()); }

std::string Connection::lastError() const { return sqlite3_errmsg(m_db.get()); }

}  // namespace tarnwickd::db
