#pragma once
// Interrupts statements of one connection that run past a deadline, so that a
// runaway query cannot hold a worker (or the writer lock) for ever.

#include <chrono>

struct sqlite3;

namespace tarnwickd::sql {

class QueryDeadline {
public:
    QueryDeadline(sqlite3* db, std::chrono::milliseconds budget);
    ~QueryDeadline();
    QueryDeadline(const QueryDeadline&) = delete;
    QueryDeadline& operator=(const QueryDeadline&) = delete;

    bool expired() const noexcept { return std::chrono::steady_clock::now() >= m_deadline; }

private:
    static int check(void* self);

    sqlite3* m_db;
    std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace tarnwickd::sql
