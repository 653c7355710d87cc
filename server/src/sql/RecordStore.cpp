#include "sql/RecordStore.h"

#include <map>

#include "db/Database.h"
#include "db/Schema.h"
#include "db/ServerClock.h"
#include "db/Transaction.h"
#include "sql/Dialect.h"
#include "sql/QueryDeadline.h"
#include "sql/SqlLexer.h"
#include "sql/StatementGuard.h"

namespace tarnwickd::sql {

namespace {

// " WHERE <filter>", or the filter alone when it is only an ORDER BY.
std::string whereClause(const std::string* filter) {
    if (!filter) return {};
    const auto tokens = tokenize(*filter);
    const std::size_t first = nextSignificant(tokens, 0);
    if (first >= tokens.size()) return {};
    if (tokens[first].isWord("order")) return " " + *filter;
    return " WHERE " + *filter;
}

// Checks the client's field names against the table; refuses unknown and repeated ones.
std::map<std::string_view, const std::string*> checkedFields(const db::TableDefinition& table,
                                                              const FieldValues& fields) {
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
        if (!checked.emplace(column->name, &value).second) {
            throw RecordError(RecordError::Kind::BadRequest, "列 " + name + " が重複しています。");
        }
    }
    return checked;
}

// Binds a client value: an empty text in a numeric column is no number at all.
void bindValue(db::Statement& statement, int index, const db::ColumnDefinition& column, const std::string& value) {
    if (value.empty() && column.type == "INTEGER") {
        statement.bindNull(index);
    } else {
        statement.bind(index, value);
    }
}

}  // namespace

std::vector<ResultRow> RecordStore::query(const std::string& sql) const {
    auto connection = m_database.acquire();
    StatementGuard guard(connection->raw(), StatementGuard::Mode::ReadOnly);
    QueryDeadline deadline(connection->raw(), m_queryBudget);
    std::vector<ResultRow> rows;
    try {
        const std::string text = translateDialect(sql);
        std::string_view rest;
        auto statement = connection->prepare(text, &rest);
        if (!splitStatements(rest).empty()) {
            throw RecordError(RecordError::Kind::Refused, "検索条件に文の区切り ; は使用できません。");
        }
        collectRows(statement, rows);
    } catch (const db::SqliteError& error) {
        if (!guard.denial().empty()) {
            throw RecordError(RecordError::Kind::Refused,
                              "検索条件を拒否しました。" + guard.denial() + " はこのサーバーでは使用できません。");
        }
        if (deadline.expired()) throw RecordError(RecordError::Kind::Failed, "検索が制限時間を超えました。");
        throw RecordError(RecordError::Kind::Failed, std::string("検索に失敗しました: ") + error.what());
    }
    return rows;
}

std::vector<ResultRow> RecordStore::list(const db::TableDefinition& table, const std::string* filter) const {
    return query("SELECT * FROM " + std::string(table.name) + whereClause(filter));
}

long long RecordStore::count(const db::TableDefinition& table, const std::string* filter) const {
    const auto rows = query("SELECT COUNT(*) FROM " + std::string(table.name) + whereClause(filter));
    if (rows.empty() || rows.front().empty() || !rows.front().front().second) return 0;
    return std::stoll(*rows.front().front().second);
}

std::optional<ResultRow> RecordStore::get(const db::TableDefinition& table, long long objectId) const {
    auto connection = m_database.acquire();
    auto statement = connection->prepare("SELECT * FROM " + std::string(table.name) + " WHERE ObjectID = ?");
    statement.bind(1, objectId);
    std::vector<ResultRow> rows;
    collectRows(statement, rows);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

long long RecordStore::add(const db::TableDefinition& table, const FieldValues& fields, long long ownerId) const {
    auto values = checkedFields(table, fields);
    const std::string owner = std::to_string(ownerId);
    const std::string modifier = "1";
    const std::string now = db::serverNow();
    const std::string live = "0";
    values.emplace("OwnerID", &owner);
    values.emplace("ModifyID", &modifier);
    values.emplace("ModifyTime", &now);
    values.emplace("DeleteFlag", &live);

    std::string columns;
    std::string placeholders;
    for (const auto& [name, value] : values) {
        columns += (columns.empty() ? "" : ", ") + std::string(name);
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare("INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (" +
                                         placeholders + ")");
    int index = 1;
    for (const auto& [name, value] : values) bindValue(statement, index++, *table.findColumn(name), *value);
    statement.step();
    const long long objectId = connection->lastInsertRowid();
    transaction.commit();
    return objectId;
}

int RecordStore::edit(const db::TableDefinition& table, long long objectId, const FieldValues& fields) const {
    auto values = checkedFields(table, fields);
    const std::string now = db::serverNow();
    values.emplace("ModifyTime", &now);
    std::string assignments;
    for (const auto& [name, value] : values) assignments += (assignments.empty() ? "" : ", ") + std::string(name) + " = ?";

    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare("UPDATE " + std::string(table.name) + " SET " + assignments +
                                         " WHERE ObjectID = ?");
    int index = 1;
    for (const auto& [name, value] : values) bindValue(statement, index++, *table.findColumn(name), *value);
    statement.bind(index, objectId);
    statement.step();
    const int changed = connection->changes();
    transaction.commit();
    return changed;
}

int RecordStore::markDeleted(const db::TableDefinition& table, long long objectId) const {
    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare("UPDATE " + std::string(table.name) +
                                         " SET DeleteFlag = 1, ModifyTime = ? WHERE ObjectID = ?");
    statement.bind(1, db::serverNow());
    statement.bind(2, objectId);
    statement.step();
    const int changed = connection->changes();
    transaction.commit();
    return changed;
}

int RecordStore::remove(const db::TableDefinition& table, long long objectId) const {
    auto connection = m_database.acquire();
    db::Transaction transaction(m_database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare("DELETE FROM " + std::string(table.name) + " WHERE ObjectID = ?");
    statement.bind(1, objectId);
    statement.step();
    const int changed = connection->changes();
    transaction.commit();
    return changed;
}

}  // namespace tarnwickd::sql
