#pragma once
// SQLite's limits on every connection of the server: far above what the clients store
// and send, far below what hurts. A function call runs to its end before the query
// deadline is checked again, so the limits on what a value may hold also bound how long
// one call may take: the longest string 2 MiB, a LIKE pattern 256 bytes (a LIKE over a
// 2 MiB string then takes well under a second here).

#include <sqlite3.h>

#include <array>
#include <utility>

namespace tarnwickd::db {

inline constexpr std::array<std::pair<int, int>, 10> kSqliteLimits{{
    {SQLITE_LIMIT_LENGTH, 2 * 1024 * 1024},      // a string, blob or row; a drawing's layout items are kilobytes
    {SQLITE_LIMIT_SQL_LENGTH, 4 * 1024 * 1024},  // one statement
    {SQLITE_LIMIT_EXPR_DEPTH, 1000},             // "ObjectID = 1 or ObjectID = 2 or ..." nests one per job header
    {SQLITE_LIMIT_COMPOUND_SELECT, 50},          // the clients send no UNION at all
    {SQLITE_LIMIT_VDBE_OP, 2'000'000},           // instructions of one statement
    {SQLITE_LIMIT_FUNCTION_ARG, 32},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 256},     // log filter values are short names
    {SQLITE_LIMIT_VARIABLE_NUMBER, 256},         // the server binds one per column
    {SQLITE_LIMIT_TRIGGER_DEPTH, 4},
}};

}  // namespace tarnwickd::db
