/*
 * Reads and writes t_spool rows through the SQLite wrapper, one row per DetailID. insertHandOff()
 * writes a phase 1 row before the device is touched, markAtDevice() moves the row to phase 2, and
 * removeHandOff() deletes it. handOffsOf() lists one printer's rows, oldest first, for
 * reconciliation. A DeviceJobID of 0 is stored as NULL and read back as 0.
 */
#include "spooler/HandOffTable.h"

#include "db/ServerClock.h"
#include "db/Sqlite.h"

namespace tarnwickd::spooler {

namespace {

// The column order must match readRow's indices; COALESCE turns a NULL job id into 0.
constexpr const char* kColumns = "DetailID, PrinterID, Backend, Phase, DeviceRef, COALESCE(DeviceJobID, 0)";

HandOff readRow(const db::Statement& statement) {
    HandOff handOff;
    handOff.detailId = statement.columnInt(0);
    handOff.printerId = statement.columnInt(1);
    handOff.backend = statement.columnText(2).value_or("");
    handOff.phase = static_cast<int>(statement.columnInt(3));
    handOff.deviceRef = statement.columnText(4).value_or("");
    handOff.deviceJobId = statement.columnInt(5);
    return handOff;
}

}  // namespace

void ensureHandOffTable(db::Connection& connection) {
    connection.exec(
        "CREATE TABLE IF NOT EXISTS t_spool (DetailID INTEGER PRIMARY KEY, PrinterID INTEGER NOT NULL, "
        "Backend TEXT NOT NULL, Phase INTEGER NOT NULL, DeviceRef TEXT NOT NULL, DeviceJobID INTEGER, "
        "ModifyTime TEXT)");
    // This index serves handOffsOf, which filters by PrinterID.
    connection.exec("CREATE INDEX IF NOT EXISTS ix_spool_printer ON t_spool (PrinterID)");
}

std::vector<HandOff> handOffsOf(db::Connection& connection, long long printerId) {
    auto statement = connection.prepare(std::string("SELECT ") + kColumns +
                                        " FROM t_spool WHERE PrinterID = ? ORDER BY ModifyTime, DetailID");
    statement.bind(1, printerId);
    std::vector<HandOff> rows;
    while (statement.step()) rows.push_back(readRow(statement));
    return rows;
}

std::optional<HandOff> handOffOf(db::Connection& connection, long long detailId) {
    auto statement = connection.prepare(std::string("SELECT ") + kColumns + " FROM t_spool WHERE DetailID = ?");
    statement.bind(1, detailId);
    if (!statement.step()) return std::nullopt;
    return readRow(statement);
}

void insertHandOff(db::Connection& connection, const HandOff& handOff) {
    auto statement = connection.prepare(
        "INSERT OR REPLACE INTO t_spool (DetailID, PrinterID, Backend, Phase, DeviceRef, DeviceJobID, ModifyTime) "
        "VALUES (?, ?, ?, ?, ?, NULLIF(?, 0), ?)");
    statement.bind(1, handOff.detailId);
    statement.bind(2, handOff.printerId);
    statement.bind(3, handOff.backend);
    statement.bind(4, static_cast<long long>(handOff.phase));
    statement.bind(5, handOff.deviceRef);
    statement.bind(6, handOff.deviceJobId);
    // ModifyTime is set only on insert; markAtDevice() leaves it, so rows keep their hand-off
    // order.
    statement.bind(7, db::serverNow());
    statement.step();
}

void markAtDevice(db::Connection& connection, long long detailId, long long deviceJobId) {
    auto statement = connection.prepare(
        "UPDATE t_spool SET Phase = ?, DeviceJobID = COALESCE(NULLIF(?, 0), DeviceJobID) WHERE DetailID = ?");
    statement.bind(1, static_cast<long long>(HandOff::kAtDevice));
    statement.bind(2, deviceJobId);
    statement.bind(3, detailId);
    statement.step();
}

void removeHandOff(db::Connection& connection, long long detailId) {
    auto statement = connection.prepare("DELETE FROM t_spool WHERE DetailID = ?");
    statement.bind(1, detailId);
    statement.step();
}

}  // namespace tarnwickd::spooler
