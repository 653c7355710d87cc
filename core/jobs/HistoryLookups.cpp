// The history's lookups: one column of the last matching row of a table, each search
// logged with its key.

#include "jobcore/CHistoryController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobs/JobRows.h"

using jobcore_jobs::LookUp;

std::string CHistoryController::getPrinterID(std::string_view printerObjectId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::getPrinterID() : printer.ObjectID=" << printerObjectId;
    // Each lookup searches through Table_, so it uses the controller's current request.
    return LookUp(Table_(), {{"printer.ObjectID", printerObjectId}}, "printer.PrinterID");
}

std::string CHistoryController::getPlanID(std::string_view headerObjectId, std::string_view fileSerialId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::getPlanID() : file.HeaderID=" << headerObjectId
                           << ", file.SerialID=" << fileSerialId;
    return LookUp(Table_(), {{"file.HeaderID", headerObjectId}, {"file.SerialID", fileSerialId}}, "file.PlanID");
}

std::string CHistoryController::getDistribution(std::string_view headerObjectId, std::string_view divisionSerialId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::getDistribution() : division.HeaderID=" << headerObjectId
                           << ", division.SerialID=" << divisionSerialId;
    // A division holds its department as a group ObjectID, and the second lookup turns that
    // ObjectID into the group's GroupID. An empty group skips the second search and gives an empty
    // string.
    const std::string group = LookUp(
        Table_(), {{"division.HeaderID", headerObjectId}, {"division.SerialID", divisionSerialId}}, "division.GroupID");
    if (group.empty()) return {};
    return LookUp(Table_(), {{"group.ObjectID", group}}, "group.GroupID");
}

std::string CHistoryController::getGroupID(std::string_view groupObjectId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::getGroupID() : group.ObjectID=" << groupObjectId;
    return LookUp(Table_(), {{"group.ObjectID", groupObjectId}}, "group.GroupID");
}

std::string CHistoryController::getLoginID(std::string_view userObjectId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CHistoryController::getLoginID() : user.ObjectID=" << userObjectId;
    return LookUp(Table_(), {{"user.ObjectID", userObjectId}}, "user.LoginID");
}
