/*
 * Builds the SQL behind the queue walker's reads. One shared FROM/WHERE clause picks live details
 * of registered headers in statuses 6, 10, 9 and 4. Each function narrows that clause to details
 * with no printer yet, with no t_spool row, for one printer, or in one status group.
 * assignPrinters is the one function here that writes; the others run SELECTs only. The two
 * printer lookups share readPrinter, which fills a PrinterRecord and turns NULL text into empty
 * strings.
 */
#include "spooler/QueueScan.h"

#include "db/Sqlite.h"
#include "spooler/DetailStatus.h"

namespace tarnwickd::spooler {

namespace {

// The details the walker takes, joined to their registered headers.
const std::string kWaitingFrom =
    " FROM t_detail d JOIN t_header h ON h.ObjectID = d.HeaderID "
    "WHERE d.DeleteFlag = 0 AND h.DeleteFlag = 0 AND h.HeaderID IS NOT NULL AND d.Status IN (" +
    std::to_string(status::kWaiting) + ", " + std::to_string(status::kScheduled) + ", " +
    std::to_string(status::kConverting) + ", " + std::to_string(status::kConverted) + ") ";

// A PrinterID of 0 or below counts the same as NULL here, both for the check and for the
// assignment that follows.
const std::string kUnassigned = kWaitingFrom + " AND (d.PrinterID IS NULL OR d.PrinterID <= 0)";

// A detail that already has a t_spool row is followed through its hand-off, so the waiting reads
// leave it out.
const std::string kNoHandOff = " AND NOT EXISTS (SELECT 1 FROM t_spool s WHERE s.DetailID = d.ObjectID) ";

// The column order must match the SELECTs in findPrinter and findPrinterByName: ObjectID,
// PrinterID, DeviceName, PortName.
PrinterRecord readPrinter(const db::Statement& statement) {
    return {statement.columnInt(0), statement.columnText(1).value_or(""), statement.columnText(2).value_or(""),
            statement.columnText(3).value_or("")};
}

}  // namespace

std::vector<long long> printersWithWork(db::Connection& connection) {
    // The first branch takes printers with waiting details that have no hand-off, and only
    // positive PrinterIDs. The second takes every printer named in t_spool, deleted or not. UNION
    // removes duplicates, so each printer appears once.
    auto statement = connection.prepare("SELECT DISTINCT d.PrinterID" + kWaitingFrom + kNoHandOff +
                                        "AND d.PrinterID > 0 UNION SELECT PrinterID FROM t_spool");
    std::vector<long long> printers;
    while (statement.step()) printers.push_back(statement.columnInt(0));
    return printers;
}

bool hasUnassignedDetails(db::Connection& connection) {
    // LIMIT 1 turns this into an existence check, and the statement's first step gives the answer.
    return connection.prepare("SELECT 1" + kUnassigned + " LIMIT 1").step();
}

std::vector<UnassignedDetail> assignPrinters(db::Connection& connection) {
    const std::string& unassigned = kUnassigned;
    // Each unassigned waiting detail gets the first live printer of its header's group, ordered by
    // PrintOrder and then ObjectID. The EXISTS guard leaves details whose group has no live
    // printer untouched, so they are not written at all.
    connection.exec(
        "UPDATE t_detail SET PrinterID = (SELECT gp.PrinterID FROM m_group_printer gp "
        "JOIN t_printer p ON p.ObjectID = gp.PrinterID AND p.DeleteFlag = 0 "
        "WHERE gp.DeleteFlag = 0 AND gp.GroupID = (SELECT h.GroupID FROM t_header h WHERE h.ObjectID = t_detail.HeaderID) "
        "ORDER BY gp.PrintOrder, gp.ObjectID LIMIT 1) WHERE ObjectID IN (SELECT d.ObjectID" +
        unassigned + ") AND EXISTS (SELECT 1 FROM m_group_printer gp JOIN t_printer p ON p.ObjectID = gp.PrinterID "
                     "AND p.DeleteFlag = 0 WHERE gp.DeleteFlag = 0 AND gp.GroupID = "
                     "(SELECT h.GroupID FROM t_header h WHERE h.ObjectID = t_detail.HeaderID))");
    // Running the unassigned query again after the update leaves only the details whose group has
    // no live printer, including headers with no GroupID. A NULL GroupName becomes an empty
    // department name.
    auto left = connection.prepare("SELECT d.ObjectID, COALESCE(h.GroupName, '')" + unassigned);
    std::vector<UnassignedDetail> details;
    while (left.step()) details.push_back({left.columnInt(0), left.columnText(1).value_or("")});
    return details;
}

std::vector<WaitingDetail> waitingDetails(db::Connection& connection, long long printerId, Waiting which, int limit) {
    // kWaitingFrom already limits the statuses to 6, 10, 9 and 4. So Scheduled means status 10
    // alone, and Ready means the other three.
    const std::string statuses = which == Waiting::Scheduled ? "d.Status = " + std::to_string(status::kScheduled)
                                                             : "d.Status <> " + std::to_string(status::kScheduled);
    auto statement = connection.prepare(
        "SELECT d.ObjectID, d.Status, COALESCE(h.PrintAtOnce, 1) = 0, COALESCE(h.ScheduleTime, '')" + kWaitingFrom +
        kNoHandOff + "AND d.PrinterID = ?1 AND " + statuses +
        " ORDER BY h.EntryTime, h.ObjectID, d.EntryNo, d.SortUnit, d.ObjectID LIMIT ?2");
    statement.bind(1, printerId);
    statement.bind(2, static_cast<long long>(limit));
    std::vector<WaitingDetail> details;
    while (statement.step()) {
        details.push_back({statement.columnInt(0), static_cast<int>(statement.columnInt(1)), statement.columnInt(2) != 0,
                           statement.columnText(3).value_or("")});
    }
    return details;
}

std::optional<int> liveStatus(db::Connection& connection, long long detailId) {
    // Only t_detail is read, so a detail whose header is deleted still reports its status.
    auto statement = connection.prepare("SELECT Status FROM t_detail WHERE ObjectID = ? AND DeleteFlag = 0");
    statement.bind(1, detailId);
    if (!statement.step()) return std::nullopt;
    return static_cast<int>(statement.columnInt(0));
}

std::optional<PrinterRecord> findPrinter(db::Connection& connection, long long printerId) {
    auto statement = connection.prepare(
        "SELECT ObjectID, COALESCE(PrinterID, ''), COALESCE(DeviceName, ''), COALESCE(PortName, '') FROM t_printer "
        "WHERE ObjectID = ? AND DeleteFlag = 0");
    statement.bind(1, printerId);
    if (!statement.step()) return std::nullopt;
    return readPrinter(statement);
}

// The query does not require unique names. When several live printers share a name, the one with
// the lowest ObjectID is returned.
std::optional<PrinterRecord> findPrinterByName(db::Connection& connection, const std::string& name) {
    auto statement = connection.prepare(
        "SELECT ObjectID, COALESCE(PrinterID, ''), COALESCE(DeviceName, ''), COALESCE(PortName, '') FROM t_printer "
        "WHERE PrinterID = ? AND DeleteFlag = 0 ORDER BY ObjectID LIMIT 1");
    statement.bind(1, name);
    if (!statement.step()) return std::nullopt;
    return readPrinter(statement);
}

}  // namespace tarnwickd::spooler
