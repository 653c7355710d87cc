/*
 * Builds the SQL text that stamps a job, marks its details waiting, checks the stamp, sets a
 * file's data source and removes rows. Text values go through quoteSqlText, while numbers and
 * table names are formatted in directly.
 */
#include "registration/StatusStatements.h"

#include "protocol/SqlLiteral.h"
#include "support/PrintfFormat.h"

namespace jobcore_registration {

using jobcore_protocol::quoteSqlText;
using jobcore_support::formatPrintf;

std::string JobNumber(std::string_view printTypeName, long counter) {
    // %04ld pads to four digits, e.g. counter 42 gives the name followed by 0042; a counter above
    // 9999 keeps all its digits.
    return formatPrintf("%s%04ld", std::string(printTypeName).c_str(), counter);
}

std::string HeaderStamp(std::string_view jobNumber, const std::vector<long>& headerObjectIds) {
    std::string conditions;
    for (const long id : headerObjectIds) {
        // Ids of 0 or less are skipped, and when none remain the result is empty; e.g. ids 5, -1
        // and 8 give "where ObjectID = 5 or ObjectID = 8".
        if (id <= 0) continue;
        if (!conditions.empty()) conditions += " or";
        conditions += formatPrintf(" ObjectID = %ld", id);
    }
    if (conditions.empty()) return {};
    return formatPrintf("update t_header set HeaderID = %s, ServerStatus = 1 where",
                        quoteSqlText(jobNumber).c_str()) +
           conditions;
}

std::string DetailsWaiting(bool receiveTimeNow, const std::vector<long>& detailObjectIds) {
    // RecvTime becomes the server's current time when receiveTimeNow is set; otherwise it is set
    // to NULL.
    std::string statement = receiveTimeNow ? "update t_detail set Status = 6, RecvTime = getdate() where ObjectID In ("
                                           : "update t_detail set Status = 6, RecvTime = NULL where ObjectID In (";
    for (std::size_t i = 0; i < detailObjectIds.size(); ++i) {
        if (i > 0) statement += ',';
        statement += std::to_string(detailObjectIds[i]);
    }
    return statement + ")";
}

std::string StampCheck(std::string_view jobNumber) {
    // Only rows whose DeleteFlag is 0 count when checking for the stamped job number.
    return formatPrintf("select ObjectID from t_header where HeaderID = %s and DeleteFlag = 0",
                        quoteSqlText(jobNumber).c_str());
}

std::string DataSourceUpdate(std::string_view serverPath, long fileObjectId) {
    return formatPrintf("update t_file set DataSource = %s where ObjectID = %ld", quoteSqlText(serverPath).c_str(),
                        fileObjectId);
}

// Table names are the system's own constants, never user input.
std::string DeleteByObjectID(std::string_view table, long objectId) {
    return formatPrintf("delete %s where ObjectID = %ld", std::string(table).c_str(), objectId);
}

std::string DeleteByDetailID(std::string_view table, long detailObjectId) {
    return formatPrintf("delete %s where DetailID = %ld", std::string(table).c_str(), detailObjectId);
}

}  // namespace jobcore_registration
