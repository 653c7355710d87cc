#pragma once
// Runs a batch of client SQL texts (the Sql elements of execsql and
// execsqltransaction) inside one transaction and gathers the rows of every
// SELECT in order.
//
// AllOrNothing: any failing statement undoes the whole batch.
// KeepEarlier: each text is its own unit; a failing text is undone, the texts
// before it stay, nothing after it runs. Either way the batch is isolated from
// other batches, and a batch holding a refused statement runs not at all.

#include <chrono>
#include <string>
#include <vector>

#include "sql/ResultRows.h"

namespace tarnwickd::db {
class Database;
}

namespace tarnwickd::sql {

enum class BatchMode { KeepEarlier, AllOrNothing };
enum class BatchFailure { None, Refused, Failed, TimedOut };

struct BatchResult {
    BatchFailure failure = BatchFailure::None;
    std::string message;
    std::vector<ResultRow> rows;

    bool ok() const noexcept { return failure == BatchFailure::None; }
};

class BatchRunner {
public:
    BatchRunner(db::Database& database, std::chrono::milliseconds queryBudget)
        : m_database(database), m_queryBudget(queryBudget) {}

    BatchResult run(const std::vector<std::string>& texts, BatchMode mode) const;

private:
    db::Database& m_database;
    std::chrono::milliseconds m_queryBudget;
};

}  // namespace tarnwickd::sql
