/*
 * Builds the SQL text that pause, cancel and resume send, from lists of detail or header ids.
 * Cancel and resume put the statements for every job into one BEGIN/COMMIT transaction, in the
 * order built here, because later statements depend on the rows that earlier ones change.
 */
#include "jobs/JobControlStatements.h"

#include "jobcore/CSqlBatch.h"
#include "jobs/DetailStatus.h"

namespace client {

namespace {

// The states a cancel may take a detail out of.
const std::string kCancellable = " Status in (-1, 7, 6, 10, 4, 9) ";
// Resume touches only details in state 7 (kStatusPaused).
const std::string kPausedOnly = " Status =7 ";
constexpr int kHeaderDeletedStatus = 5;
constexpr int kHeaderQueuedStatus = 1;

// Statements are joined with ";\n". An empty list gives just "BEGIN TRANSACTION;\nCOMMIT
// TRANSACTION".
std::string transaction(const std::vector<std::string>& statements) {
    std::string text = "BEGIN TRANSACTION";
    for (const auto& statement : statements) text += ";\n" + statement;
    return text + ";\nCOMMIT TRANSACTION";
}

std::string str(long long number) { return std::to_string(number); }

// Copies the header row, lowers the original's FileNum by the number moved, and points the moved
// details at the newest header. The original is deleted only when it has no live detail left. The
// INSERT must come first, or MAX(ObjectID) would still name the original. For example, header 42
// with FileNum 5 and 2 resumed keeps FileNum 3.
void addSplitOff(std::vector<std::string>& statements, const ResumeSelection& job, const std::string& ids) {
    static const std::string kColumns =
        "OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,WorkFileDelete,"
        "UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,WorkField,"
        "LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2";
    const std::string header = str(job.headerObjectId);
    const std::string count = str(static_cast<long long>(job.detailObjectIds.size()));
    statements.push_back("INSERT INTO t_header (" + kColumns + ") SELECT " + kColumns +
                         " FROM t_header WHERE ObjectID = " + header);
    statements.push_back("UPDATE t_header SET FileNum = ((SELECT FileNum FROM t_header WHERE DeleteFlag = 0 AND "
                         "ObjectID = " + header + ") - " + count + ") WHERE DeleteFlag = 0 AND ObjectID = " + header);
    // The copy is the newest header: the highest ObjectID (a count of rows would name
    // another job as soon as any header row had ever been removed).
    statements.push_back("UPDATE t_detail SET HeaderID = (SELECT MAX(ObjectID) FROM t_header) WHERE DeleteFlag = 0 "
                         "AND ObjectID IN ( " + ids + " )");
    statements.push_back("UPDATE t_header SET DeleteFlag = 1, ServerStatus = " + str(kHeaderDeletedStatus) +
                         " WHERE DeleteFlag = 0 AND ((SELECT COUNT(*) FROM t_detail WHERE HeaderID = " + header +
                         " AND DeleteFlag = 0) <= 0) AND ObjectID = " + header);
}

// Called once for jobs printing at once, with RecvTime getDate(), and once for the others, with
// RecvTime NULL. The PrintAtOnce subquery lets each detail match only one of the two calls.
std::string requeueStatement(const std::string& ids, bool atOnce) {
    return "Update t_detail set Status = " + str(kStatusQueued) + ", RecvTime = " +
           (atOnce ? "getDate()" : "NULL") + ", SendFlag = 0, Profile = '' where DeleteFlag = 0 AND " + kPausedOnly +
           " AND ObjectID IN ( " + ids +
           " ) AND ((SELECT t_header.PrintAtOnce from t_header where DeleteFlag = 0 AND t_header.ObjectID = "
           "t_detail.HeaderID) = " + (atOnce ? "1" : "0") + ")";
}

}  // namespace

// For example, {3, 8} with "," gives "3,8". An empty list gives "".
std::string joinIds(const std::vector<long long>& ids, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += separator;
        text += str(ids[i]);
    }
    return text;
}

// Only details in the waiting, converted, queued, converting, scheduled and awaiting-printer
// states are paused. Details in the printing state are not matched.
std::string pauseUnassignedStatement(const std::vector<long long>& ids, bool byHeader) {
    return "Update t_detail set Status=" + str(kStatusPaused) +
           ",SendFlag=0,RecvTime=NULL,EntryNo=NULL,MonitorTime=NULL,RestartPoint=0,SortUnit=NULL where Status in (" +
           joinIds({kStatusWaiting, kStatusConverted, kStatusQueued, kStatusConverting, kStatusScheduled,
                    kStatusAwaitingPrinter},
                   ",") +
           ") and DeleteFlag=0 " + (byHeader ? " and HeaderID in (" : " and ObjectID in (") + joinIds(ids, ",") + ")";
}

// For each job the header update comes before the detail update. Its count subquery needs the
// details still in a cancellable state; once they are moved to 8, the count would drop to 0.
std::string cancelTransaction(const std::vector<JobSelection>& jobs, const std::string& serverTime) {
    const std::string time = CSqlBatch::Escape(serverTime);
    std::vector<std::string> statements;
    for (const JobSelection& job : jobs) {
        const std::string ids = joinIds(job.detailObjectIds);
        const std::string cancellable = "DeleteFlag = 0 AND " + kCancellable + " AND ObjectID IN ( " + ids + " )";
        // Counted in the statement itself: a detail that finished meanwhile is not cancelled
        // and must not lower the job's count either.
        statements.push_back("update t_header set LastPrintTime='" + time +
                             "', FileNum = (FileNum - (select count(*) from t_detail where " + cancellable +
                             ")) where t_header.ObjectID = ANY ( select t_detail.HeaderID from t_detail where "
                             "deleteFlag=0 AND " + kCancellable + " AND ObjectID IN ( " + ids + " ) )");
        statements.push_back("Update t_detail set Status = " + str(kStatusCancelled) + ", OutputTime='" + time +
                             "', SendFlag = 0, RecvTime = NULL, EntryNo = NULL, MonitorTime = NULL where " +
                             cancellable);
    }
    return transaction(statements);
}

std::string resumeTransaction(const std::vector<ResumeSelection>& jobs) {
    std::vector<std::string> statements;
    for (const ResumeSelection& job : jobs) {
        const std::string ids = joinIds(job.detailObjectIds);
        if (job.splitOff) addSplitOff(statements, job, ids);
        // After a split-off the details already point to the copy, so the copy receives
        // ServerStatus 1 and FileNum equal to the number resumed.
        statements.push_back("Update t_header set ServerStatus = " + str(kHeaderQueuedStatus) + ", FileNum = " +
                             str(static_cast<long long>(job.detailObjectIds.size())) +
                             " where t_header.ObjectID = ANY ( select t_detail.HeaderID from t_detail where "
                             "deleteFlag=0 AND " + kPausedOnly + " AND ObjectID IN ( " + ids + " ) )");
        statements.push_back(requeueStatement(ids, true));
        statements.push_back(requeueStatement(ids, false));
        // EntryNo runs from 1 in selection order, and SortUnit is reset to 0 for each detail.
        for (std::size_t i = 0; i < job.detailObjectIds.size(); ++i) {
            statements.push_back("Update t_detail set EntryNo = " + str(static_cast<long long>(i) + 1) +
                                 ", SortUnit = 0 where DeleteFlag = 0 AND ObjectID = " + str(job.detailObjectIds[i]));
        }
    }
    return transaction(statements);
}

}  // namespace client
