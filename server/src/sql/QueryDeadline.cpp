/*
 * Ties a SQLite progress handler to this object's lifetime: every 10000 virtual-machine
 * instructions it compares the clock with the deadline, and its nonzero return once the deadline
 * has passed interrupts the running statement.
 */
#include "sql/QueryDeadline.h"

#include <sqlite3.h>

namespace tarnwickd::sql {

namespace {
constexpr int kInstructionsBetweenChecks = 10000;
}

QueryDeadline::QueryDeadline(sqlite3* db, std::chrono::milliseconds budget)
    : m_db(db), m_deadline(std::chrono::steady_clock::now() + budget) {
    sqlite3_progress_handler(m_db, kInstructionsBetweenChecks, &QueryDeadline::check, this);
}

QueryDeadline::~QueryDeadline() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }

int QueryDeadline::check(void* self) { return static_cast<QueryDeadline*>(self)->expired() ? 1 : 0; }

}  // namespace tarnwickd::sql
