#pragma once
// Thin RAII layer over the SQLite C API: a connection, a prepared statement, and
// the error they raise. Nothing here knows about the system's tables.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwickd::db {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}

    explicit operator bool() const noexcept { return static_cast<bool>(m_statement); }
    sqlite3_stmt* raw() const noexcept { return m_statement.get(); }

    // Parameters are 1-based, as in SQLite.
    void bind(int index, std::string_view text);
    void bind(int index, long long number);
    void bind(int index, double number);
    void bindNull(int index);

    // Advances to the next row; false once the statement is done.
    bool step();
    void reset();

    int columnCount() const noexcept;
    std::string columnName(int column) const;
    // Null for an SQL NULL; every other value as SQLite renders it as text.
    std::optional<std::string> columnText(int column) const;
    long long columnInt(int column) const;
    bool isReadOnly() const noexcept;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
    };
    void check(int result) const;

    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};

class Connection {
public:
    // Opens (or, with create, creates) the database file.
    static Connection open(const std::string& path, bool create);

    sqlite3* raw() const noexcept { return m_db.get(); }

    // Runs one or more statements that return nothing of interest.
    void exec(const std::string& sql);
    // Prepares the first statement of sql; rest receives what follows it.
    Statement prepare(std::string_view sql, std::string_view* rest = nullptr);
    // The server's own statement of that text, prepared once per connection and
    // handed out reset, without bindings. Not for client SQL. A statement in use is
    // not handed out twice: use one at a time per text.
    std::shared_ptr<Statement> cached(std::string_view sql);
    int changes() const noexcept;
    long long lastInsertRowid() const noexcept;
    std::string lastError() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
    };
    explicit Connection(sqlite3* db) : m_db(db) {}

    static constexpr std::size_t kMaxCachedStatements = 64;

    std::unique_ptr<sqlite3, Closer> m_db;
    std::map<std::string, std::shared_ptr<Statement>, std::less<>> m_cached;  // finalized before the connection closes
};

}  // namespace tarnwickd::db
