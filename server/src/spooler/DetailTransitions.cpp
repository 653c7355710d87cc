/*
 * Carries out each detail state change in a writing transaction of its own, run through
 * inTransaction on a connection taken from the database. Most changes go through changeStatus, a
 * guarded UPDATE that touches a live detail only while it is still in an expected status and
 * reports whether that one row changed. The header, file and hand-off rows that belong with a
 * change are written in the same transaction and committed by the same commit.
 */
#include "spooler/DetailTransitions.h"

#include <functional>

#include "db/Database.h"
#include "db/ServerClock.h"
#include "db/Transaction.h"

namespace tarnwickd::spooler {

namespace {

std::string statusList(std::initializer_list<int> statuses) {
    std::string list;
    // {6, 10} becomes "6, 10", written straight into the IN clause.
    for (int status : statuses) list += (list.empty() ? "" : ", ") + std::to_string(status);
    return list;
}

// Sets the status of a live detail that is in one of the given statuses. `extra` is
// more of the SET clause, with its values bound from ?4 on by `bind`.
bool changeStatus(db::Connection& connection, long long detailId, std::initializer_list<int> from, int to,
                  const std::string& extra = {}, const std::function<void(db::Statement&)>& bind = {}) {
    // ?1 to ?3 are fixed here; `extra` binds from ?4 on and may reuse ?2 to stamp another column
    // with the same time as ModifyTime.
    auto statement = connection.prepare("UPDATE t_detail SET Status = ?1, ModifyTime = ?2" + extra +
                                        " WHERE ObjectID = ?3 AND DeleteFlag = 0 AND Status IN (" + statusList(from) + ")");
    statement.bind(1, static_cast<long long>(to));
    statement.bind(2, db::serverNow());
    statement.bind(3, detailId);
    if (bind) bind(statement);
    statement.step();
    // Zero rows means people moved or deleted the detail first, so the change did nothing.
    return connection.changes() == 1;
}

// Runs the change in a writing transaction of its own; commits what it did.
template <typename Change>
auto inTransaction(db::Database& database, Change&& change) {
    auto connection = database.acquire();
    db::Transaction transaction(database, *connection, db::Transaction::Kind::Writing);
    auto result = change(*connection);
    // The commit happens whatever the change returned, so a hand-off removed before a status
    // change that then found the detail elsewhere stays removed.
    transaction.commit();
    return result;
}

void bindOptionalText(db::Statement& statement, int index, const std::string& text) {
    // An empty text is stored as NULL, not as an empty string.
    if (text.empty()) {
        statement.bindNull(index);
    } else {
        statement.bind(index, text);
    }
}

}  // namespace

bool DetailTransitions::schedule(long long detailId) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        return changeStatus(connection, detailId, {status::kWaiting}, status::kScheduled);
    });
}

bool DetailTransitions::claim(long long detailId, int fromStatus) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        const std::string now = db::serverNow();
        // COALESCE keeps the first RecvTime when a detail is claimed again, as after a restart.
        if (!changeStatus(connection, detailId, {fromStatus}, status::kConverting, ", RecvTime = COALESCE(RecvTime, ?4)",
                          [&](db::Statement& statement) { statement.bind(4, now); })) {
            return false;
        }
        // The first time a job is taken: its receive time, and the number of details
        // it really has (a cover sheet the server dropped, or a drawing registered
        // without copies, is counted at registration but never printed, and would keep
        // the completion notice from ever coming).
        auto header = connection.prepare(
            "UPDATE t_header SET LastRecvTime = ?1, FileNum = (SELECT COUNT(*) FROM t_detail d "
            "WHERE d.HeaderID = t_header.ObjectID AND d.DeleteFlag = 0 AND d.Status <> ?2) "
            "WHERE ObjectID = (SELECT HeaderID FROM t_detail WHERE ObjectID = ?3) AND LastRecvTime IS NULL");
        // The LastRecvTime IS NULL guard lets only the first claim of any detail of the job stamp
        // the header. FileNum counts live details not cancelled: a job registered with 5 details,
        // 1 of them cancelled, gets FileNum 4.
        header.bind(1, now);
        header.bind(2, static_cast<long long>(status::kCancelled));
        header.bind(3, detailId);
        header.step();
        return true;
    });
}

bool DetailTransitions::converted(long long detailId, const JobTicket& ticket) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        const OutputPlan& output = ticket.output;
        // Output size and stamp layout are stored as NULL when the plan leaves them empty.
        if (!changeStatus(connection, detailId, {status::kConverting}, status::kConverted,
                          ", OutputSize = ?4, StampFileName = ?5", [&](db::Statement& statement) {
                              bindOptionalText(statement, 4, output.outputSize);
                              bindOptionalText(statement, 5, output.stampLayout);
                          })) {
            return false;
        }
        // Without a drawing size the file row keeps its earlier measurements.
        if (!output.drawingSize.empty()) {
            auto file = connection.prepare(
                "UPDATE t_file SET OriginalSize = ?1, FileWidth = ?2, FileLength = ?3 "
                "WHERE ObjectID = (SELECT FileID FROM t_detail WHERE ObjectID = ?4)");
            file.bind(1, output.drawingSize);
            file.bind(2, static_cast<long long>(output.widthMm));
            file.bind(3, static_cast<long long>(output.heightMm));
            file.bind(4, detailId);
            file.step();
        }
        return true;
    });
}

bool DetailTransitions::handOver(const HandOff& handOff) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        // MonitorTime takes the same time as ModifyTime; the hand-off row below is committed with
        // the status change.
        if (!changeStatus(connection, handOff.detailId, {status::kConverted}, status::kAtDevice, ", MonitorTime = ?2")) {
            return false;
        }
        insertHandOff(connection, handOff);
        return true;
    });
}

void DetailTransitions::atDevice(long long detailId, long long deviceJobId) {
    inTransaction(m_database, [&](db::Connection& connection) {
        markAtDevice(connection, detailId, deviceJobId);
        return true;
    });
}

bool DetailTransitions::printing(long long detailId) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        // Only a detail still at the device may go to printing.
        return changeStatus(connection, detailId, {status::kAtDevice}, status::kPrinting);
    });
}

bool DetailTransitions::printed(long long detailId, std::initializer_list<int> fromStatuses) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        // The hand-off goes even when the status change below finds the detail elsewhere, so no
        // hand-off is left for a detail people changed.
        removeHandOff(connection, detailId);
        if (!changeStatus(connection, detailId, fromStatuses, status::kPrinted, ", OutputTime = ?2, SendFlag = 0")) {
            return false;
        }
        auto header = connection.prepare(
            "UPDATE t_header SET LastPrintTime = ?1, ServerStatus = CASE WHEN EXISTS (SELECT 1 FROM t_detail d "
            "WHERE d.HeaderID = t_header.ObjectID AND d.DeleteFlag = 0 AND d.Status NOT IN (?2, ?3)) "
            "THEN ServerStatus ELSE ?4 END WHERE ObjectID = (SELECT HeaderID FROM t_detail WHERE ObjectID = ?5)");
        // LastPrintTime is stamped on every print; the job becomes finished only when no live
        // detail is outside printed and cancelled, so 2 printed and 1 cancelled finishes it, while
        // 1 still waiting leaves ServerStatus as it was.
        header.bind(1, db::serverNow());
        header.bind(2, static_cast<long long>(status::kPrinted));
        header.bind(3, static_cast<long long>(status::kCancelled));
        header.bind(4, static_cast<long long>(server_status::kFinished));
        header.bind(5, detailId);
        header.step();
        return true;
    });
}

bool DetailTransitions::failed(long long detailId, std::initializer_list<int> fromStatuses, ErrorCode code,
                               const std::string& text) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        // As in printed, the hand-off is removed whether or not the status changes.
        removeHandOff(connection, detailId);
        return changeStatus(connection, detailId, fromStatuses, status::kError,
                            ", ErrorCode = ?4, ErrorDetail = ?5, SendFlag = 0", [&](db::Statement& statement) {
                                statement.bind(4, static_cast<long long>(code));
                                statement.bind(5, text);
                            });
    });
}

bool DetailTransitions::requeue(long long detailId) {
    return inTransaction(m_database, [&](db::Connection& connection) {
        removeHandOff(connection, detailId);
        // Only a detail still at the device goes back to waiting.
        return changeStatus(connection, detailId, {status::kAtDevice}, status::kWaiting);
    });
}

void DetailTransitions::forget(long long detailId) {
    inTransaction(m_database, [&](db::Connection& connection) {
        removeHandOff(connection, detailId);
        return true;
    });
}

}  // namespace tarnwickd::spooler
