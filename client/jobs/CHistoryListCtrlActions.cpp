// Pause, cancel, resume and export: what the action bar does to the selected rows.

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <map>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CSqlBatch.h"
#include "jobs/CHistoryListCtrl.h"
#include "jobs/DetailStatus.h"
#include "jobs/JobCsvExport.h"
#include "shell/ClientSession.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

namespace {

using twplatform::MessageButtons;
using twplatform::MessageResult;

constexpr const char* kPauseQuestion =
    "全てのジョブを停止してもよろしいでしょうか？\r\n"
    "「はい」  全てのジョブを停止します。\r\n"
    "「いいえ」選択したジョブと同じ出力先プリンタを指定しているジョブを停止します。\r\n"
    "（出力先プリンタが未定の場合は選択ジョブのみ停止します。）\r\n";
constexpr const char* kPauseDoneMessage = "印刷の一時停止が完了しました。";
constexpr const char* kPauseFailedMessage = "印刷の一時停止に失敗しました。";
constexpr const char* kPrinterPauseFailedMessage = "プリンタの一時停止に失敗しました。";
constexpr const char* kUnassignedPauseFailedMessage = "ステータス（一時停止）の更新に失敗しました。";
constexpr const char* kJobPauseFailedMessage = "ジョブの一時停止に失敗しました。";
constexpr const char* kCancelQuestion = "選択した行を取り消ししてもよろしいですか？";
constexpr const char* kCancelFailedMessage = "ステータス（取り消し）の更新に失敗しました。";
constexpr const char* kResumeFailedMessage = "ステータス（選択再開）の更新に失敗しました。";
constexpr const char* kCsvDoneMessage = "CSV出力が完了しました";
constexpr const char* kCsvFailedMessage = "CSVファイルの出力に失敗しました";

// The selected details grouped by job, jobs in the order they first appear.
std::vector<JobSelection> groupByJob(const std::vector<JobRow>& details) {
    std::vector<JobSelection> jobs;
    std::map<long long, std::size_t> position;
    for (const JobRow& detail : details) {
        // emplace never overwrites an existing key, so a job keeps the slot of its first detail.
        // For example, details (header 5, detail 1), (7, 2), (5, 3) give [{5, [1, 3]}, {7, [2]}].
        const auto [entry, added] = position.emplace(detail.headerObjectId, jobs.size());
        if (added) jobs.push_back({detail.headerObjectId, {}});
        jobs[entry->second].detailObjectIds.push_back(detail.detailObjectId);
    }
    return jobs;
}

}  // namespace

// Succeeds when the server returns any answer. A GfxException is logged and reported as false, so
// callers only test the bool.
bool CHistoryListCtrl::RunStatement_(const std::string& statement) {
    try {
        return m_session.request().execsql(CSqlBatch::Make({statement})) != nullptr;
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl :") + failure.getErrorMessage());
        return false;
    }
}

// Takes SvrTime from the record under wps/answer/record. A missing answer, record or attribute, or
// a GfxException, all give nullopt.
std::optional<std::string> CHistoryListCtrl::ServerTime_() {
    try {
        const auto answer = m_session.request().execsql(CSqlBatch::Make({kServerClockQuery}));
        const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
        if (record != nullptr && record->getAttr("SvrTime") != nullptr) return record->getAttrOr("SvrTime");
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl::ServerTime() :") + failure.getErrorMessage());
    }
    return std::nullopt;
}

// Administrators send an empty user id; other users send their own userObjectId. The call counts
// as done when deleteSpoolData returns non-null.
bool CHistoryListCtrl::PausePrinter_(const std::string& printerObjectId) {
    const UserIdentity& identity = m_session.identity();
    const std::string user = identity.isAdministrator() ? std::string() : identity.userObjectId;
    CLIENT_LOG(EL_INFO, "updateStatus_Pause() :プリンタの一時停止を実行。  PrinterID ： " + printerObjectId +
                            "  UserID  ： " + user);
    return m_session.NewRequest2()->deleteSpoolData(printerObjectId, user) != nullptr;
}

std::optional<std::vector<JobRow>> CHistoryListCtrl::SelectedOrSay_() const {
    std::vector<JobRow> details = SelectedDetails_();
    if (details.empty()) {
        showWarning(kNothingSelectedMessage);
        return std::nullopt;
    }
    return details;
}

// Returns -1 on an empty selection without updating the list. Cancel in the question returns 0,
// also without an update. Both the Yes and No paths end in a full update, whatever their result.
int CHistoryListCtrl::Pause() {
    const auto selected = SelectedOrSay_();
    if (!selected) return -1;
    const std::vector<JobRow>& details = *selected;
    // No is the default button, so pressing Enter takes the per-printer path.
    const MessageResult answer = ask(kPauseQuestion, MessageButtons::YesNoCancel, MessageResult::No);
    if (answer == MessageResult::Cancel) return 0;

    int result = 0;
    if (answer == MessageResult::Yes) {
        // The Yes path passes an empty printer id to PausePrinter_, with no per-row work.
        const bool paused = PausePrinter_(std::string());
        paused ? showInformation(kPauseDoneMessage) : showWarning(kPauseFailedMessage);
        result = paused ? 0 : -1;
    } else {
        // In the department-set view the unassigned rows are paused by header id, so the statement
        // targets HeaderID. In the file view they are paused by detail id.
        const bool wholeJobs = m_model->view() == JobView::ByDepartmentSet;
        std::vector<long long> unassigned;
        std::set<long long> printers;
        for (const JobRow& detail : details) {
            if (detail.printerObjectId() != 0) {
                printers.insert(detail.printerObjectId());
            } else {
                const long long id = wholeJobs ? detail.headerObjectId : detail.detailObjectId;
                // The linear find removes duplicates and keeps the order in which ids were first
                // seen. The printers set both removes duplicates and sorts ascending.
                if (std::find(unassigned.begin(), unassigned.end(), id) == unassigned.end()) unassigned.push_back(id);
            }
        }
        // The statement runs only when some selected row has no printer. Its failure sets -1 but
        // does not stop the printer loop that follows.
        if (!unassigned.empty() && !RunStatement_(pauseUnassignedStatement(unassigned, wholeJobs))) {
            showError(kUnassignedPauseFailedMessage);
            CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl::updateStatus_Pause_NoPrinerJob() :") +
                                     kUnassignedPauseFailedMessage);
            showError(kJobPauseFailedMessage);
            result = -1;
        }
        // Each printer is tried even after an earlier one failed, and every failure shows its own
        // warning.
        for (const long long printer : printers) {
            if (!PausePrinter_(std::to_string(printer))) {
                showWarning(kPrinterPauseFailedMessage);
                result = -1;
            }
        }
        // The completion message appears only when the statement and every printer succeeded.
        if (result == 0) showInformation(kPauseDoneMessage);
    }
    UpdateList(true);
    return result;
}

// The server time is read before the cancel statement is built, because cancelTransaction writes
// it into LastPrintTime and OutputTime.
int CHistoryListCtrl::Cancel() {
    const auto details = SelectedOrSay_();
    if (!details) return -1;
    if (!askYesNo(kCancelQuestion)) return 0;
    const std::optional<std::string> serverTime = ServerTime_();
    // Without a server time the statement stays empty. The || in the next condition then
    // short-circuits, so the empty statement is never run.
    const std::string statement = serverTime ? cancelTransaction(groupByJob(*details), *serverTime) : std::string();
    if (!serverTime || !RunStatement_(statement)) {
        showError(kCancelFailedMessage);
        return -1;
    }
    CLIENT_LOG(EL_INFO, "updateStatus_Cancel() :ジョブの印刷取消を実行。" + statement);
    UpdateList(true);
    return 0;
}

int CHistoryListCtrl::Resume() {
    const auto details = SelectedOrSay_();
    if (!details) return -1;
    // Only rows in the paused state (7) take part. A selection with no paused row skips the
    // statement but still returns 0 and updates the list.
    std::vector<JobRow> paused;
    std::copy_if(details->begin(), details->end(), std::back_inserter(paused),
                 [](const JobRow& detail) { return detail.status == kStatusPaused; });
    std::vector<ResumeSelection> jobs;
    for (const JobSelection& job : groupByJob(paused)) {
        // A job that keeps other files in the list stays as it is; the resumed ones move on.
        const auto listed = std::count_if(m_model->rows().begin(), m_model->rows().end(),
                                          [&](const JobRow& row) { return row.headerObjectId == job.headerObjectId; });
        // splitOff is true when the list shows more rows of the job than were resumed. For
        // example, 3 listed rows of header 42 with 2 resumed gives 3 > 2, so the two move to a
        // copied header.
        jobs.push_back({job.headerObjectId, job.detailObjectIds,
                        static_cast<std::size_t>(listed) > job.detailObjectIds.size()});
    }
    if (!jobs.empty()) {
        const std::string statement = resumeTransaction(jobs);
        if (!RunStatement_(statement)) {
            showError(kResumeFailedMessage);
            return -1;
        }
        CLIENT_LOG(EL_INFO, "updateStatus_Restart() :ジョブの選択再開を実行。" + statement);
    }
    UpdateList(true);
    return 0;
}

// An empty selection warns and returns -1. Closing the dialog without a file returns 0 and writes
// nothing.
int CHistoryListCtrl::Export() {
    if (SelectedRows_().empty()) {
        showWarning(kNothingSelectedMessage);
        return -1;
    }
    QFileDialog dialog(this, QString(), QDir::homePath(), QStringLiteral("csv(*.csv)"));
    dialog.setObjectName("exportFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The proposed name is the current local time as 14 digits (yyyyMMddHHmmss) followed by .csv.
    dialog.selectFile(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + ".csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    return ExportTo(dialog.selectedFiles().front().toStdString());
}

int CHistoryListCtrl::ExportTo(const std::string& path) {
    std::vector<int> columns;
    // Columns before kJobKeyColumns and hidden columns are left out. The CSV keeps the model's
    // column order, not the view's.
    for (int column = kJobKeyColumns; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column)) columns.push_back(column);
    }
    // A false result from writeJobCsv shows an error and gives -1. On success an information
    // message follows and the result is 0.
    if (!writeJobCsv(path, *m_model, columns, SelectedRows_())) {
        showError(kCsvFailedMessage);
        return -1;
    }
    showInformation(kCsvDoneMessage);
    return 0;
}

}  // namespace client
