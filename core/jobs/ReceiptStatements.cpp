/*
 * Builds the SQL batch that records a receipt. Both ID lists are checked and joined before
 * anything is appended, so a bad ID throws before a batch exists. Four statements are then
 * appended in order: a guarded detail update, a guarded header update, and two selects. The header
 * update's conditions read t_detail, and the selects come last so the caller receives the rows as
 * they stand after both updates.
 */
#include "jobs/ReceiptStatements.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CReceiptController.h"
#include "jobs/JobStatus.h"
#include "protocol/SqlLiteral.h"
#include "registration/SqlBatch.h"
#include "support/PrintfFormat.h"

namespace jobcore_jobs {

namespace {

using jobcore_support::formatPrintf;

// "1,2,3". An ObjectID stands unquoted in the statement, so it must be a number.
std::string idList(const std::vector<std::string>& ids) {
    // Throws on the first ID that is not a whole number, since the list goes into the statement
    // unquoted.
    std::string list;
    for (const std::string& id : ids) {
        if (!jobcore_protocol::isWholeNumber(id)) GFX_THROW(10000, "ObjectID \"" + id + "\" は数値ではありません。");
        if (!list.empty()) list += ',';
        list += id;
    }
    return list;
}

}  // namespace

std::unique_ptr<GfxNode> ReceiptBatch(const std::vector<std::string>& departmentDetailIds,
                                      const std::vector<std::string>& jobHeaderIds) {
    const std::string details = idList(departmentDetailIds);
    const std::string headers = idList(jobHeaderIds);
    const int printed = CReceiptController::kPrintedDetailStatus;
    const int received = CReceiptController::kReceivedDetailStatus;
    auto batch = jobcore_registration::NewBatchList();
    // The count subquery must equal the number of IDs passed. For example, if 3 IDs are passed but
    // only 2 are still printed, the count is 2, no detail changes, and the set is updated all or
    // none. A duplicated ID counts twice in size() but once in count(*), so it also leaves every
    // detail unchanged.
    jobcore_registration::AppendSql(
        *batch, formatPrintf("update t_detail set Status = %d, ModifyTime = getdate() where DeleteFlag = 0 and "
                             "Status = %d and ObjectID in (%s) and (select count(*) from t_detail where "
                             "DeleteFlag = 0 and Status = %d and ObjectID in (%s)) = %zu",
                             received, printed, details.c_str(), printed, details.c_str(),
                             departmentDetailIds.size()));
    // Placed after the detail update so its two conditions see the details just received. The
    // headers change only when no live detail of those headers has a status other than received or
    // cancelled, and at least one is received.
    jobcore_registration::AppendSql(
        *batch, formatPrintf("update t_header set OrderStatus = %d, ModifyTime = getdate() where DeleteFlag = 0 and "
                             "ObjectID in (%s) and not exists (select ObjectID from t_detail where DeleteFlag = 0 "
                             "and HeaderID in (%s) and Status not in (%d, %d)) and exists (select ObjectID from "
                             "t_detail where DeleteFlag = 0 and HeaderID in (%s) and Status = %d)",
                             CReceiptController::kReceivedOrderStatus, headers.c_str(), headers.c_str(), received,
                             detail_status::kCancelled, headers.c_str(), received));
    // Selects the live details of the job's headers, ordered by ObjectID, for the caller to check
    // the outcome.
    jobcore_registration::AppendSql(
        *batch, formatPrintf("select ObjectID, Status from t_detail where DeleteFlag = 0 and HeaderID in (%s) "
                             "order by ObjectID",
                             headers.c_str()));
    // Unlike the other statements, this one does not filter on DeleteFlag. Every listed header
    // comes back with its OrderStatus.
    jobcore_registration::AppendSql(
        *batch, formatPrintf("select ObjectID, OrderStatus from t_header where ObjectID in (%s) order by ObjectID",
                             headers.c_str()));
    return batch;
}

}  // namespace jobcore_jobs
