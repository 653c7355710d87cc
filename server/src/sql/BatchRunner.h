#pragma once
// Runs a batch of client SQL texts (the Sql elements of execsql and
// execsqltransaction) inside one transaction on the caller's behalf and hands the rows
// of every SELECT, in order, to a sink.
//
// AllOrNothing: any failing statement undoes the whole batch.
// KeepEarlier: each text is its own unit; a failing text is undone, the texts
// before it stay, nothing after it runs. Either way the batch is isolated from
// other batches, and a batch holding a refused statement runs not at all.
//
// Steps: adapt every statement to SQLite (refusing what the dialect adapter refuses),
// take the writer lock when anything writes (waiting at most the database's writer
// wait), then run the units under the statement guard (role, functions, tables), the
// row-owner check (the caller's rows only, for general users) and the query deadline.
// A unit that is undone drops its rows from the sink again; a failed batch leaves the
// sink to be discarded.

#include <chrono>
#include <string>
#include <vector>

#include "policy/Caller.h"
#include "sql/ResultRows.h"

namespace tarnwickd::db {
class Database;
}

namespace tarnwickd::sql {

enum class BatchMode { KeepEarlier, AllOrNothing };
enum class BatchFailure { None, Refused, Failed, TimedOut, TooLarge };

struct BatchResult {
    BatchFailure failure = BatchFailure::None;
    std::string message;

    bool ok() const noexcept { return failure == BatchFailure::None; }
};

class BatchRunner {
public:
    BatchRunner(db::Database& database, std::chrono::milliseconds queryBudget)
        : m_database(database), m_queryBudget(queryBudget) {}

    BatchResult run(const std::vector<std::string>& texts, BatchMode mode, const policy::Caller& caller,
                    RowSink& rows) const;

private:
    db::Database& m_database;
    std::chrono::milliseconds m_queryBudget;
};

}  // namespace tarnwickd::sql
