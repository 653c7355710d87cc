#pragma once
// t_spool: the spooler's own record of every detail it is handing to a device or has
// at a device, one row per detail. It lives beside t_detail rather than in it because
// the clients' own statements clear t_detail's working columns (a pause empties
// MonitorTime and RestartPoint): what is at a device must outlive that, so that a
// paused or cancelled detail can still be taken back from it.
//
// Phase 1 (handing over) is committed before the device is touched and phase 2 (at
// the device) after it took the job; a row still in phase 1 after a restart is a
// hand-off that a killed tarnwickd left half done.

#include <optional>
#include <string>
#include <vector>

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::spooler {

struct HandOff {
    enum Phase : int { kHandingOver = 1, kAtDevice = 2 };

    long long detailId = 0;
    long long printerId = 0;    // t_printer.ObjectID
    std::string backend;        // "folder" or "cups"
    int phase = kHandingOver;
    std::string deviceRef;      // the hot-folder file name, or the CUPS job name
    long long deviceJobId = 0;  // the CUPS job id once known
};

// Creates t_spool when the database has none (data folders made before the spooler).
void ensureHandOffTable(db::Connection& connection);

std::vector<HandOff> handOffsOf(db::Connection& connection, long long printerId);
std::optional<HandOff> handOffOf(db::Connection& connection, long long detailId);
void insertHandOff(db::Connection& connection, const HandOff& handOff);
void markAtDevice(db::Connection& connection, long long detailId, long long deviceJobId);
void removeHandOff(db::Connection& connection, long long detailId);

}  // namespace tarnwickd::spooler
