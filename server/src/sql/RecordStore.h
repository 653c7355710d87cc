#pragma once
// The record services' side of the database: list, count, get, add, edit and
// delete records of one table, on the caller's behalf. Filters are the clients' SQL
// conditions and may only read; every value the server places in a statement itself is
// bound. A general user's writes are held to policy::RolePolicy (the table and columns
// here, the rows by the row-owner check); stored passwords of other users are left
// out of what a general user lists or gets.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "policy/Caller.h"
#include "sql/ResultRows.h"

namespace tarnwickd::db {
class Database;
struct TableDefinition;
}  // namespace tarnwickd::db

namespace tarnwickd::sql {

class RecordError : public std::runtime_error {
public:
    enum class Kind { BadRequest, Refused, Failed, TooLarge };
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

    void list(const db::TableDefinition& table, const std::string* filter, const policy::Caller& caller,
              RowSink& rows) const;
    long long count(const db::TableDefinition& table, const std::string* filter, const policy::Caller& caller) const;
    // The record whatever its DeleteFlag; nothing reaches the sink when there is none.
    void get(const db::TableDefinition& table, long long objectId, const policy::Caller& caller,
             RowSink& rows) const;
    // Returns the new record's ObjectID; OwnerID defaults to the caller's ObjectID.
    long long add(const db::TableDefinition& table, const FieldValues& fields, const policy::Caller& caller) const;
    // Return the number of records changed (0 when there is no such record).
    int edit(const db::TableDefinition& table, long long objectId, const FieldValues& fields,
             const policy::Caller& caller) const;
    int markDeleted(const db::TableDefinition& table, long long objectId, const policy::Caller& caller) const;
    int remove(const db::TableDefinition& table, long long objectId, const policy::Caller& caller) const;

private:
    void query(const std::string& sql, const policy::Caller& caller, RowSink& rows) const;
    // Runs a bound write on the caller's behalf and returns the rows changed.
    template <typename Bind>
    int write(const std::string& sql, const policy::Caller& caller, Bind&& bind, long long* newObjectId = nullptr) const;

    db::Database& m_database;
    std::chrono::milliseconds m_queryBudget;
};

}  // namespace tarnwickd::sql
