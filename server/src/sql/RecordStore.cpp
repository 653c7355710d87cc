/*
 * Builds the SQL for each record operation from the table definition and the client's fields,
 * binds the values the server supplies, and runs it on a connection acquired from the database.
 * Reads go through query, which installs a read-only StatementGuard and a QueryDeadline before
 * preparing the translated text, and turns size, guard, time and SQLite failures into RecordError
 * kinds. Writes go through write, which opens a writing transaction and a RowOwnerCheck, steps the
 * statement once and commits only when the check reports no violation. Role policy on tables and
 * columns is checked before any SQL is built, and general callers get other users' LoginKey back
 * as null.
 */
#include "sql/RecordStore.h"

#include <map>
#include <string_view>

#include "db/Database.h"
#include "db/RowOwnerCheck.h"
#include "db/Schema.h"
#include "db/ServerClock.h"
#include "db/Transaction.h"
#include "sql/Dialect.h"
#include "sql/QueryDeadline.h"
#include "sql/SqlLexer.h"
#include "sql/StatementGuard.h"
#include "policy/RolePolicy.h"

namespace tarnwickd::sql {

namespace {

// " WHERE <filter>", or the filter alone when it is only an ORDER BY.
std::string whereClause(const std::string* filter) {
    // A null filter adds nothing, so the statement reads the whole table.
    if (!filter) return {};
    const auto tokens = tokenize(*filter);
    const std::size_t first = nextSignificant(tokens, 0);
    // A filter of only spaces or comments also adds nothing, rather than leaving a bare " WHERE "
    // that would not parse.
    if (first >= tokens.size()) return {};
    // A filter that starts with ORDER is appended as it stands: "ORDER BY Name" gives "SELECT *
    // FROM t ORDER BY Name".
    if (tokens[first].isWord("order")) return " " + *filter;
    return " WHERE " + *filter;
}

// Checks the client's field names against the table; refuses unknown and repeated ones.
std::map<std::string_view, const std::string*> checkedFields(const db::TableDefinition& table,
                                                              const FieldValues& fields) {
    // Keys view the table definition's column names and values point into fields, so the map must
    // not outlive either. std::map keeps the names sorted, and add and edit rely on that one order
    // for both the SQL text and the binding.
    std::map<std::string_view, const std::string*> checked;
    for (const auto& [name, value] : fields) {
        const db::ColumnDefinition* column = table.findColumn(name);
        if (!column) {
            throw RecordError(RecordError::Kind::BadRequest,
                              "列 " + name + " はテーブル " + std::string(table.name) + " にありません。");
        }
        if (column->name == "ObjectID") {
            throw RecordError(RecordError::Kind::BadRequest, "ObjectID はサーバーが割り当てます。");
        }
        // The key is the table's own spelling of the column, so two client names that findColumn
        // resolves to the same column count as a repeat.
        if (!checked.emplace(column->name, &value).second) {
            throw RecordError(RecordError::Kind::BadRequest, "列 " + name + " が重複しています。");
        }
    }
    return checked;
}

// Binds a client value: an empty text in a numeric column is no number at all.
void bindValue(db::Statement& statement, int index, const db::ColumnDefinition& column, const std::string& value) {
    // Only INTEGER columns turn an empty text into NULL; an empty text bound to any other column
    // stays an empty string.
    if (value.empty() && column.type == "INTEGER") {
        statement.bindNull(index);
    } else {
        statement.bind(index, value);
    }
}

bool isUserTable(const db::TableDefinition& table) { return table.name == "t_user"; }

std::optional<long long> ownerToCheck(const policy::Caller& caller) {
    // Only general callers hand an owner to the row-owner check; every other caller passes none.
    return caller.isGeneral() ? std::optional(caller.userObjectId) : std::nullopt;
}

enum class WriteKind { InsertOrDelete, Update };

// A general user may write only what the role policy allows; rows are the row-owner check's part.
void requireWritable(const db::TableDefinition& table, const policy::Caller& caller, WriteKind kind,
                     const FieldValues& fields = {}) {
    // Callers that are not general may write any table and column.
    if (!caller.isGeneral()) return;
    const std::string name(table.name);
    const auto refuse = [](const std::string& what) {
        throw RecordError(RecordError::Kind::Refused, "一般ユーザーは " + what + " を変更できません。");
    };
    // A table with no general ownership refuses every write; inserts, deletes and markDeleted also
    // need generalMayInsertOrDelete. Only edit passes fields, so only updates check columns.
    if (policy::generalOwnership(name) == policy::RowOwnership::None ||
        (kind == WriteKind::InsertOrDelete && !policy::generalMayInsertOrDelete(name))) {
        refuse(name + "（管理者だけが変更できます）");
    }
    for (const auto& [column, value] : fields) {
        if (!policy::generalMayUpdateColumn(name, column)) refuse(name + "." + column);
    }
}

// Hands kept rows on to another sink.
void replay(const std::vector<ResultRow>& rows, RowSink& sink) {
    // The names are announced again before every row because a sink reads its cells by the names
    // of the last columns call.
    std::vector<std::string> names;
    for (const auto& row : rows) {
        names.clear();
        for (const auto& [name, value] : row) names.push_back(name);
        sink.columns(names);
        sink.addRow(ResultRowCells(row));
    }
}

// A linear search by name; nullptr when the row has no such column.
std::optional<std::string>* columnOf(ResultRow& row, std::string_view column) {
    for (auto& [name, value] : row) {
        if (name == column) return &value;
    }
    return nullptr;
}

}  // namespace

void RecordStore::query(const std::string& sql, const policy::Caller& caller, RowSink& rows) const {
    // The guard and the deadline are installed on this connection and removed in reverse order
    // when the function leaves, before the connection goes back.
    auto connection = m_database.acquire();
    StatementGuard guard(connection->raw(), StatementGuard::Mode::ReadOnly, caller);
    QueryDeadline deadline(connection->raw(), m_queryBudget);
    try {
        const std::string text = translateDialect(sql);
        std::string_view rest;
        // prepare compiles only the first statement and leaves the remaining text in rest.
        auto statement = connection->prepare(text, &rest);
        // Text after the first statement is refused unless it holds no statement: "a = 1; DELETE
        // FROM t" fails, while a trailing ";" or comment passes because empty statements are
        // dropped.
        if (!splitStatements(rest).empty()) {
            throw RecordError(RecordError::Kind::Refused, "検索条件に文の区切り ; は使用できません。");
        }
        collectRows(statement, rows);
    } catch (const AnswerTooLarge& error) {
        throw RecordError(RecordError::Kind::TooLarge, error.what());
    } catch (const db::SqliteError& error) {
        // A statement the authorizer denied fails in prepare, so the guard's recorded reason is
        // reported ahead of SQLite's own message.
        if (!guard.denial().empty()) {
            throw RecordError(RecordError::Kind::Refused,
                              "検索条件を拒否しました。" + guard.denial() + " はこのサーバーでは使用できません。");
        }
        // An interrupted statement surfaces as an SQLite error; the deadline tells a timeout apart
        // from other failures.
        if (deadline.expired()) throw RecordError(RecordError::Kind::Failed, "検索が制限時間を超えました。");
        throw RecordError(RecordError::Kind::Failed, std::string("検索に失敗しました: ") + error.what());
    }
}

void RecordStore::list(const db::TableDefinition& table, const std::string* filter, const policy::Caller& caller,
                       RowSink& rows) const {
    const std::string sql = "SELECT * FROM " + std::string(table.name) + whereClause(filter);
    // Non-general callers and tables other than t_user get the plain query.
    if (!(caller.isGeneral() && isUserTable(table))) return query(sql, caller, rows);
    // Passwords read as NULL for a general user; the own one is given back (the client
    // reads it to check the old password when it changes it).
    RowList users;
    query(sql, caller, users);
    for (auto& row : users.rows) {
        const auto* objectId = columnOf(row, "ObjectID");
        auto* key = columnOf(row, "LoginKey");
        // Only the row whose ObjectID text equals the caller's id is touched; every other row
        // keeps the value the guarded query returned.
        if (!objectId || !*objectId || !key || **objectId != std::to_string(caller.userObjectId)) continue;
        auto connection = m_database.acquire();
        // This look-up runs on a connection with no guard installed, so the caller's own LoginKey
        // is read as stored.
        auto own = connection->prepare("SELECT LoginKey FROM t_user WHERE ObjectID = ?");
        own.bind(1, caller.userObjectId);
        if (own.step()) *key = own.columnText(0);
    }
    replay(users.rows, rows);
}

long long RecordStore::count(const db::TableDefinition& table, const std::string* filter,
                             const policy::Caller& caller) const {
    RowList rows;
    // The count comes back as text in the first cell of the first row; a missing row or a NULL
    // cell gives 0.
    query("SELECT COUNT(*) FROM " + std::string(table.name) + whereClause(filter), caller, rows);
    if (rows.rows.empty() || rows.rows.front().empty() || !rows.rows.front().front().second) return 0;
    return std::stoll(*rows.rows.front().front().second);
}

void RecordStore::get(const db::TableDefinition& table, long long objectId, const policy::Caller& caller,
                      RowSink& rows) const {
    RowList found;
    {
        // The connection is released at the end of this block, before the rows are replayed to the
        // sink.
        auto connection = m_database.acquire();
        auto statement = connection->prepare("SELECT * FROM " + std::string(table.name) + " WHERE ObjectID = ?");
        statement.bind(1, objectId);
        collectRows(statement, found);
    }
    // A general caller reading any user other than itself gets that user's LoginKey as null.
    if (caller.isGeneral() && isUserTable(table) && objectId != caller.userObjectId) {
        for (auto& row : found.rows) {
            if (auto* key = columnOf(row, "LoginKey")) key->reset();
        }
    }
    replay(found.rows, rows);
}

template <typename Bind>
int RecordStore::write(const std::string& sql, const policy::Caller& caller, Bind&& bind, long long* newObjectId) const {
    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    // The check is installed before the statement is prepared so that it covers every row the
    // statement touches.
    const db::RowOwnerCheck owners(*connection, ownerToCheck(caller));
    auto statement = connection->prepare(sql);
    bind(statement);
    try {
        statement.step();
    } catch (const db::SqliteError&) {
        // An SQLite error is swallowed only when the row-owner check has been violated, so that
        // case is reported as a refusal below rather than as an SQLite failure.
        if (!owners.violated()) throw;
    }
    // Interrupted, or done before the interruption took: either way undone with the transaction.
    if (owners.violated()) throw RecordError(RecordError::Kind::Refused, "他のユーザーの行は変更できません。");
    // Both counts are read on this connection before commit, while they still describe this
    // statement.
    const int changed = connection->changes();
    if (newObjectId) *newObjectId = connection->lastInsertRowid();
    transaction.commit();
    return changed;
}

long long RecordStore::add(const db::TableDefinition& table, const FieldValues& fields,
                           const policy::Caller& caller) const {
    requireWritable(table, caller, WriteKind::InsertOrDelete);
    auto values = checkedFields(table, fields);
    // These strings live until write returns, as the map holds pointers to them.
    const std::string owner = std::to_string(caller.userObjectId);
    const std::string modifier = "1";
    const std::string now = db::serverNow();
    const std::string live = "0";
    // emplace keeps a value the client already gave, so client-supplied OwnerID, ModifyID,
    // ModifyTime or DeleteFlag win over these defaults.
    values.emplace("OwnerID", &owner);
    values.emplace("ModifyID", &modifier);
    values.emplace("ModifyTime", &now);
    values.emplace("DeleteFlag", &live);

    std::string columns;
    std::string placeholders;
    // Column list and placeholders come from the same sorted map as the binding: fields Name and
    // Code give "Code, DeleteFlag, ModifyID, ModifyTime, Name, OwnerID" with six placeholders
    // bound in that order.
    for (const auto& [name, value] : values) {
        columns += (columns.empty() ? "" : ", ") + std::string(name);
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    long long objectId = 0;
    write("INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (" + placeholders + ")", caller,
          [&](db::Statement& statement) {
              int index = 1;
              for (const auto& [name, value] : values) {
                  bindValue(statement, index++, *table.findColumn(name), *value);
              }
          },
          &objectId);
    return objectId;
}

int RecordStore::edit(const db::TableDefinition& table, long long objectId, const FieldValues& fields,
                      const policy::Caller& caller) const {
    requireWritable(table, caller, WriteKind::Update, fields);
    auto values = checkedFields(table, fields);
    const std::string now = db::serverNow();
    // ModifyTime is set to server time unless the client sent one.
    values.emplace("ModifyTime", &now);
    std::string assignments;
    // For fields {Name} the text is "ModifyTime = ?, Name = ?", so objectId is bound at index 3,
    // right after the assignments.
    for (const auto& [name, value] : values) assignments += (assignments.empty() ? "" : ", ") + std::string(name) + " = ?";
    return write("UPDATE " + std::string(table.name) + " SET " + assignments + " WHERE ObjectID = ?", caller,
                 [&](db::Statement& statement) {
                     int index = 1;
                     for (const auto& [name, value] : values) {
                         bindValue(statement, index++, *table.findColumn(name), *value);
                     }
                     statement.bind(index, objectId);
                 });
}

int RecordStore::markDeleted(const db::TableDefinition& table, long long objectId, const policy::Caller& caller) const {
    // Marking a record deleted is held to the same policy as deleting it.
    requireWritable(table, caller, WriteKind::InsertOrDelete);
    return write("UPDATE " + std::string(table.name) + " SET DeleteFlag = 1, ModifyTime = ? WHERE ObjectID = ?", caller,
                 [&](db::Statement& statement) {
                     statement.bind(1, db::serverNow());
                     statement.bind(2, objectId);
                 });
}

int RecordStore::remove(const db::TableDefinition& table, long long objectId, const policy::Caller& caller) const {
    requireWritable(table, caller, WriteKind::InsertOrDelete);
    // The row is removed outright, not flagged as markDeleted does.
    return write("DELETE FROM " + std::string(table.name) + " WHERE ObjectID = ?", caller,
                 [&](db::Statement& statement) { statement.bind(1, objectId); });
}

}  // namespace tarnwickd::sql
