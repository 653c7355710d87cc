#pragma once
// The record services' side of the database: list, count, get, add, edit and
// delete records of one table. Filters are the clients' SQL conditions and may
// only read; every value the server places in a statement itself is bound.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sql/ResultRows.h"

namespace tarnwickd::db {
class Database;
struct TableDefinition;
}  // namespace tarnwickd::db

namespace tarnwickd::sql {

class RecordError : public std::runtime_error {
public:
    enum class Kind { BadRequest, Refused, Failed };
    RecordError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

using FieldValues = std::vector<std::pair<std::string, std::string>>;

class RecordStore {
public:
    RecordStore(db::Database& database, std::chrono::milliseconds queryBudget)
        : m_database(database), m_queryBudget(queryBudget) {}

    std::vector<ResultRow> list(const db::TableDefinition& table, const std::string* filter) const;
    long long count(const db::TableDefinition& table, const std::string* filter) const;
    std::optional<ResultRow> get(const db::TableDefinition& table, long long objectId) const;
    // Returns the new record's ObjectID.
    long long add(const db::TableDefinition& table, const FieldValues& fields, long long ownerId) const;
    // Return the number of records changed (0 when there is no such record).
    int edit(const db::TableDefinition& table, long long objectId, const FieldValues& fields) const;
    int markDeleted(const db::TableDefinition& table, long long objectId) const;
    int remove(const db::TableDefinition& table, long long objectId) const;

private:
    std::vector<ResultRow> query(const std::string& sql) const;

    db::Database& m_database;
    std::chrono::milliseconds m_queryBudget;
};

}  // namespace tarnwickd::sql
