#pragma once
// What the queue walker reads: which printers have something to do, a printer's
// waiting details in the order they are to print, and the printer's own record.
//
// A detail waits for the spooler when it is live, its job is registered to the end
// (the header carries its job number: a registration that failed before that never
// prints), and it is in 待機中 (6), 時刻指定待機中 (10), or in 変換中 (9) / 変換完了
// (4) without a hand-off (where a stopped tarnwickd left it). Per printer they print in
// the order the jobs were entered, and within a job by EntryNo and SortUnit.

#include <optional>
#include <string>
#include <vector>

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::spooler {

struct WaitingDetail {
    long long detailId = 0;
    int status = 0;
    bool timeSpecified = false;  // the job prints at its ScheduleTime (PrintAtOnce 0)
    std::string scheduleTime;
};

struct PrinterRecord {
    long long objectId = 0;
    std::string name;      // PrinterID
    std::string model;     // DeviceName
    std::string portName;  // PortName
};

struct UnassignedDetail {
    long long detailId = 0;
    std::string department;
};

// Printer ObjectIDs with waiting details or hand-offs.
std::vector<long long> printersWithWork(db::Connection& connection);

// Whether some waiting detail has no printer yet.
bool hasUnassignedDetails(db::Connection& connection);

// Gives waiting details without a printer (two printers, or none, at registration)
// their department's first printer. Returns the details whose department has none.
std::vector<UnassignedDetail> assignPrinters(db::Connection& connection);

enum class Waiting { Ready, Scheduled };
// Ready: 6, 9 and 4, the next `limit` of them in print order; Scheduled: every 10.
std::vector<WaitingDetail> waitingDetails(db::Connection& connection, long long printerId, Waiting which, int limit);

// The detail's status; nullopt when it is gone or deleted.
std::optional<int> liveStatus(db::Connection& connection, long long detailId);

// The live printer with that ObjectID.
std::optional<PrinterRecord> findPrinter(db::Connection& connection, long long printerId);
// Live printers by name (t_printer.PrinterID), as getpinfo names them.
std::optional<PrinterRecord> findPrinterByName(db::Connection& connection, const std::string& name);

}  // namespace tarnwickd::spooler
