#pragma once
// The clients write SQL Server's dialect; the database is SQLite. This adapter
// rewrites what differs (TOP n, "delete <table> where", "= ANY (subquery)", N'..'),
// splits batches into statements, and sorts each statement into what the batch
// runner does with it: run it, treat it as transaction control, or refuse it.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwickd::sql {

enum class StatementKind {
    Read,      // returns rows, changes nothing
    Write,     // changes rows
    Begin,     // BEGIN TRAN[SACTION]
    Commit,    // COMMIT TRAN[SACTION]
    Rollback,  // ROLLBACK TRAN[SACTION]
    Refused,   // reaches outside the database or into its schema
};

struct AdaptedStatement {
    StatementKind kind = StatementKind::Read;
    std::string text;     // SQLite text, for Read and Write
    std::string refusal;  // why, for Refused
};

// The statements of one text, split at semicolons outside quotes; empty ones dropped.
std::vector<std::string> splitStatements(std::string_view text);

// Rewrites one statement into SQLite's dialect (no classification).
std::string translateDialect(std::string_view statement);

// Classifies and rewrites one statement.
AdaptedStatement adaptStatement(std::string_view statement);

// splitStatements and adaptStatement in one: the text is read once.
std::vector<AdaptedStatement> adaptStatements(std::string_view text);

}  // namespace tarnwickd::sql
