/*
 * Builds the two notice queries and the statements that mark rows as reported, runs them and
 * formats the notice texts. Check sends both queries in one batch and tells the records apart by
 * whether a DetailID attribute is present. It then sends the marking statements, and only after
 * they succeed does it fill the texts. CheckAndShow opens a window for each text that is not
 * empty.
 */
#include "jobs/CompletionNotifier.h"

#include <chrono>
#include <cstdio>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"
#include "jobs/CDlgNotify.h"
#include "jobs/JobControlStatements.h"
#include "shell/ClientSession.h"
#include "widgets/ClientLog.h"

namespace client {

namespace {

// A job's details that have reached an end (printed or cancelled) and are not reported yet.
std::string unreportedEnded(const char* header) {
    // header is spliced in as a table name. Statuses 3 and 8 are kStatusPrinted and
    // kStatusCancelled, counted only while SendFlag is still 0.
    return std::string("(select count(*) from t_detail where t_detail.HeaderID = ") + header +
           ".ObjectID and t_detail.DeleteFlag = 0 and t_detail.Status in (3, 8) and t_detail.SendFlag = 0)";
}

// Marks the reported jobs (all details of the user's finished jobs) and failed files.
std::vector<std::string> markStatements(const std::string& user, const std::vector<long long>& jobs,
                                        const std::vector<long long>& failures) {
    std::vector<std::string> statements;
    if (!jobs.empty()) {
        // The mark covers every detail of each reported job that this user printed, matched on
        // PrintUser with loginUser. For example, jobs {10, 11} end in "( HeaderID = 10 or HeaderID
        // = 11)".
        std::string statement =
            "update t_detail set SendFlag = 1 where t_detail.PrintUser = '" + CSqlBatch::Escape(user) + "' and (";
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            statement += (i > 0 ? " or" : "") + std::string(" HeaderID = ") + std::to_string(jobs[i]);
        }
        statements.push_back(statement + ")");
    }
    if (!failures.empty()) {
        // joinIds puts the separator only between ids, and insert adds the first "ObjectID = ". So
        // {4, 9} gives "ObjectID = 4 or ObjectID = 9".
        statements.push_back("update t_detail set SendFlag = 1 where Status = -1 and (" +
                             joinIds(failures, " or ObjectID = ").insert(0, "ObjectID = ") + ")");
    }
    return statements;
}

void logFailure() { CLIENT_LOG(EL_ERROR, "GetNotifyInfoComplete() Error."); }

// The columns of the user's job both queries start with.
constexpr const char* kJobColumns =
    " t_header.ObjectID as ObjectID,"
    " t_header.HeaderID as HeaderID,"
    " t_header.FileNum as FileNum,"
    " t_header.LastPrintTime as LastPrintTime,"
    " t_group.GroupID as GroupID";

// The user's live jobs with their receiving department.
std::string ownJobs(const std::string& userObjectId) {
    return " t_header.OwnerID = " + userObjectId +
           " and t_group.ObjectID = t_header.GroupID"
           " and t_header.DeleteFlag = 0";
}

}  // namespace

std::string CompletionNotifier::FinishedJobsQuery(const std::string& userObjectId) {
    // A job matches when FileNum plus its cancelled live details equals its unreported ended
    // details. For example, a job of 3 files with one cancelled has FileNum 2, so 2 + 1 = 3. It
    // matches once the other two are printed and all three are still unreported.
    return std::string("select") + kJobColumns + " from t_header, t_group where" + ownJobs(userObjectId) +
           " and (t_header.FileNum + (select count(*) from t_detail where t_detail.HeaderID = t_header.ObjectID"
           " and t_detail.DeleteFlag = 0 and t_detail.Status = 8)) = " + unreportedEnded("t_header") +
           // A job with nothing left to report is never reported again.
           " and " + unreportedEnded("t_header") + " > 0"
           " ORDER BY"
           " t_header.LastPrintTime";
}

std::string CompletionNotifier::FailedFilesQuery(const std::string& userObjectId) {
    return std::string("select") + kJobColumns + ","
           " t_file.DataSource as DataSource,"
           " t_detail.ModifyTime as ModifyTime,"
           " t_detail.ObjectID as DetailID,"
           " t_detail.ErrorDetail as ErrorDetail"
           " from t_header, t_group, t_file, t_detail where" + ownJobs(userObjectId) +
           " and t_detail.HeaderID = t_header.ObjectID"
           " and t_detail.DeleteFlag = 0"
           " and t_detail.Status = -1"
           " and t_file.ObjectID = t_detail.FileID"
           " and t_detail.ErrorCode != 0"
           " and t_detail.SendFlag = 0"
           " ORDER BY"
           " t_header.HeaderID";
}

CompletionNotices CompletionNotifier::Check() {
    const auto started = std::chrono::steady_clock::now();
    CompletionNotices notices;
    const std::string& user = m_session.identity().userObjectId;
    // With an empty user id the server is not asked, and both texts stay empty.
    if (user.empty()) return notices;
    try {
        const auto answer =
            m_session.request().execsql(CSqlBatch::Make({FinishedJobsQuery(user), FailedFilesQuery(user)}));
        if (!answer) {
            logFailure();
            return notices;
        }
        std::vector<long long> jobs;
        std::vector<long long> failures;
        QString finished;
        QString failed;
        // Records that carry DetailID come from the failed-files query. All other records are
        // finished jobs and are marked by their header ObjectID.
        for (const GfxNode* record : CServerAnswer::Records(*answer)) {
            const auto value = [record](const char* name) { return QString::fromStdString(record->getAttrOr(name)); };
            if (record->getAttr("DetailID") != nullptr) {
                failures.push_back(CServerAnswer::ToLong(record->getAttrOr("DetailID")));
                failed += QStringLiteral("%1 ファイル：%2  エラー：%3\r\n")
                              .arg(value("ModifyTime"), value("DataSource"), value("ErrorDetail"));
            } else {
                jobs.push_back(CServerAnswer::ToLong(record->getAttrOr("ObjectID")));
                finished += QStringLiteral("%1 出図番号：%2  部署：%3\r\n")
                                .arg(value("LastPrintTime"), value("HeaderID"), value("GroupID"));
            }
        }
        const std::vector<std::string> marks = markStatements(m_session.loginUser(), jobs, failures);
        // If marking fails, the notices are returned empty, so nothing that stayed unmarked is
        // shown in this check.
        if (!marks.empty() && !m_session.request().execsql(CSqlBatch::Make(marks))) {
            logFailure();
            return notices;
        }
        if (!jobs.empty()) {
            notices.finished = QStringLiteral("印刷が完了しました。\r\n詳細は以下の通りになります。\r\n") + finished;
        }
        if (!failures.empty()) {
            notices.failed =
                QStringLiteral("印刷でエラーが発生しました。\r\nジョブ管理画面でエラー内容の確認をしてください。\r\n\r\n") +
                failed;
        }
    } catch (const GfxException&) {
        // On a GfxException the notices are empty and no timing line is logged.
        logFailure();
        return {};
    }
    // The elapsed time is split into seconds and milliseconds. For example, 1234 ms is logged as
    // "[1.234]sec".
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    char timing[64];
    std::snprintf(timing, sizeof timing, "完了通知取得時間 = [%lld.%03lld]sec",
                  static_cast<long long>(spent.count() / 1000), static_cast<long long>(spent.count() % 1000));
    CLIENT_LOG(EL_DEBUG, timing);
    return notices;
}

// Finished and failed notices open as separate windows, and only for texts that are not empty.
void CompletionNotifier::CheckAndShow(QWidget* parent) {
    const CompletionNotices notices = Check();
    if (!notices.finished.isEmpty()) {
        CDlgNotify::Show("completionNotice", QStringLiteral("印刷完了"), notices.finished, parent);
    }
    if (!notices.failed.isEmpty()) {
        CDlgNotify::Show("errorNotice", QStringLiteral("印刷エラー"), notices.failed, parent);
    }
}

}  // namespace client
