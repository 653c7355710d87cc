/*
 * Runs a batch of client SQL texts in two phases. First every text is adapted into statements; a
 * refused statement ends the batch before any connection is taken, and any write makes the
 * transaction a writing one. Then one connection, one transaction, a query deadline and a
 * row-owner check are set up, and the units run in order, with a savepoint wrapped around any unit
 * that may need to be undone alone. runStatement turns each statement's failure into a
 * BatchFailure, and run prefixes the message with the statement's 1-based position.
 */
#include "sql/BatchRunner.h"

#include <optional>

#include "db/Database.h"
#include "db/RowOwnerCheck.h"
#include "db/Transaction.h"
#include "sql/Dialect.h"
#include "sql/QueryDeadline.h"
#include "sql/StatementGuard.h"

namespace tarnwickd::sql {

namespace {

using Unit = std::vector<AdaptedStatement>;

struct StatementError {
    BatchFailure failure;
    std::string message;
};

// Positions are 1-based: unit 1, statement 2 of a 3-statement unit gives "2 番目のSQLの 3 番目の文"; a
// unit with a single statement omits the statement part.
std::string position(std::size_t unit, std::size_t statement, std::size_t statementsInUnit) {
    std::string text = std::to_string(unit + 1) + " 番目のSQL";
    if (statementsInUnit > 1) text += "の " + std::to_string(statement + 1) + " 番目の文";
    return text;
}

// Runs one client statement under the guard; rows of a SELECT go to rows.
std::optional<StatementError> runStatement(db::Connection& connection, const AdaptedStatement& statement,
                                           const QueryDeadline& deadline, const db::RowOwnerCheck& owners,
                                           const policy::Caller& caller, RowSink& rows) {
    // Built before prepare so that preparing the statement is guarded too; its denial is consulted
    // when SQLite reports an error.
    StatementGuard guard(connection.raw(), StatementGuard::Mode::ReadWrite, caller);
    const StatementError foreignRow{
        BatchFailure::Refused, "SQL文を拒否しました。他のユーザーの行は変更できません（一般ユーザーは自分の行だけ変更できます）。"};
    try {
        std::string_view rest;
        auto prepared = connection.prepare(statement.text, &rest);
        // prepare compiles only the first statement and leaves the rest in rest; any further
        // statement found there fails this one instead of going unrun.
        if (!splitStatements(rest).empty()) return StatementError{BatchFailure::Failed, "文が複数あります"};
        // A null statement means the text held only a comment or whitespace, so nothing runs and
        // nothing is reported.
        if (!prepared) return std::nullopt;  // only a comment
        collectRows(prepared, rows);
        // A statement can end before the interruption takes; the batch is undone all the same.
        if (owners.violated()) return foreignRow;
        return std::nullopt;
    } catch (const AnswerTooLarge& error) {
        return StatementError{BatchFailure::TooLarge, error.what()};
    } catch (const db::SqliteError& error) {
        // The checks run in this order: a guard denial wins over an owner violation, which wins
        // over an expired deadline; only an error none of them explains is a plain failure.
        if (!guard.denial().empty()) {
            return StatementError{BatchFailure::Refused,
                                  "SQL文を拒否しました。" + guard.denial() + " はこのサーバーでは使用できません。"};
        }
        if (owners.violated()) return foreignRow;
        if (deadline.expired()) return StatementError{BatchFailure::TimedOut, "SQL文の実行が制限時間を超えました。"};
        return StatementError{BatchFailure::Failed, error.what()};
    }
}

bool hasRollback(const Unit& unit) {
    for (const auto& statement : unit) {
        if (statement.kind == StatementKind::Rollback) return true;
    }
    return false;
}

}  // namespace

BatchResult BatchRunner::run(const std::vector<std::string>& texts, BatchMode mode, const policy::Caller& caller,
                             RowSink& rows) const {
    std::vector<Unit> units;
    bool writes = false;
    for (std::size_t u = 0; u < texts.size(); ++u) {
        Unit unit;
        auto statements = adaptStatements(texts[u]);
        for (std::size_t s = 0; s < statements.size(); ++s) {
            auto& adapted = statements[s];
            // Refusal is decided before any connection or transaction, so a batch with a refused
            // statement runs none of its statements.
            if (adapted.kind == StatementKind::Refused) {
                return {BatchFailure::Refused, position(u, s, statements.size()) + ": " + adapted.refusal};
            }
            writes = writes || adapted.kind == StatementKind::Write;
            unit.push_back(std::move(adapted));
        }
        units.push_back(std::move(unit));
    }

    BatchResult result;
    auto connection = m_database.acquire();
    try {
        db::Transaction transaction(m_database, *connection,
                                    writes ? db::Transaction::Kind::Writing : db::Transaction::Kind::Reading);
        QueryDeadline deadline(connection->raw(), m_queryBudget);
        // Only general callers are limited to their own rows, by their user object id; other
        // callers get no owner restriction.
        const db::RowOwnerCheck owners(*connection,
                                       caller.isGeneral() ? std::optional(caller.userObjectId) : std::nullopt);
        for (std::size_t u = 0; u < units.size(); ++u) {
            // A unit needs its own savepoint only when it can be undone alone.
            std::optional<db::Savepoint> savepoint;
            // In AllOrNothing mode a unit without ROLLBACK runs without a savepoint; its failure
            // abandons the whole transaction anyway.
            if (mode == BatchMode::KeepEarlier || hasRollback(units[u])) savepoint.emplace(*connection);
            const RowSink::Mark rowsBefore = rows.mark();
            for (std::size_t s = 0; s < units[u].size(); ++s) {
                const auto& statement = units[u][s];
                // The server owns the transaction, so client BEGIN and COMMIT statements are
                // skipped rather than run.
                if (statement.kind == StatementKind::Begin || statement.kind == StatementKind::Commit) continue;
                // A savepoint exists here because hasRollback made one; the unit's work and rows
                // so far are undone and the unit goes on with its next statement.
                if (statement.kind == StatementKind::Rollback) {
                    savepoint->rollback();
                    rows.truncate(rowsBefore);
                    continue;
                }
                if (auto error = runStatement(*connection, statement, deadline, owners, caller, rows)) {
                    result.failure = error->failure;
                    result.message = position(u, s, units[u].size()) + ": " + error->message;
                    // A refused statement takes the whole batch with it, whatever the mode.
                    if (mode == BatchMode::AllOrNothing || error->failure == BatchFailure::Refused ||
                        !transaction.isOpen()) {
                        return result;
                    }
                    // KeepEarlier: the savepoint exists because of the mode, so only the failing
                    // unit is undone and the units before it are committed.
                    savepoint->rollback();
                    savepoint->release();
                    transaction.commit();
                    return result;
                }
            }
            // A unit that finished is folded into the transaction, so a later KeepEarlier failure
            // cannot undo it.
            if (savepoint) savepoint->release();
        }
        transaction.commit();
    } catch (const db::WriterBusy& error) {
        return {BatchFailure::Failed, error.what()};
    } catch (const db::SqliteError& error) {
        return {BatchFailure::Failed, std::string("データベースエラー: ") + error.what()};
    }
    return result;
}

}  // namespace tarnwickd::sql
