/*
 * Three tool commands, each signed in through a JobSession that lasts for the command's scope.
 * RunReceipt records a department's receipt and then lends its request to a history controller to
 * print the job's department states. RunHistory writes CSV either to the chosen file or to a
 * temporary one that is copied to out afterwards. RunShow prints two text tables from a single
 * ReadJob call.
 */
#include "JobCommands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "JobSession.h"
#include "TextTable.h"
#include "dav/GfxException.h"
#include "jobcore/CHistoryController.h"
#include "jobcore/CReceiptController.h"
#include "twplatform/TemporaryFile.h"

namespace {

// The departments of the job and their states, one line each.
void writeDepartmentStates(const std::vector<JobHistoryHeader>& job, std::ostream& out) {
    for (const JobHistoryHeader& header : job) out << "  " << header.department << ": " << header.statusText << "\n";
}

}  // namespace

void RunReceipt(const JobOptions& options, std::ostream& out) {
    // front() is safe to call because ParseJobOptions lets receipt and show through only with
    // exactly one job number.
    const std::string& jobNumber = options.jobNumbers.front();
    CReceiptController receipt;
    const JobSession session(receipt, options);
    receipt.putReceivingDepartment(options.department);
    receipt.Update(jobNumber);
    out << "出図番号 " << jobNumber << " の受領を記録しました。\n";
    // What the job looks like now. The receipt is done whatever this finds.
    CHistoryController history;
    // This reuses the receipt's signed-in request while the session is still alive, so the history
    // read needs no second sign-in.
    history.putRequest(receipt.getRequest());
    try {
        // A failure here is only reported on standard error and is not rethrown, so the command
        // still counts as a recorded receipt.
        writeDepartmentStates(history.ReadJob(jobNumber, false), out);
    } catch (const GfxExceptionBase& error) {
        std::cerr << "tarnwick-job: 受領後の状態を読めませんでした: " << error.getErrorMessage() << "\n";
    }
}

void RunHistory(const JobOptions& options, std::ostream& out) {
    // Standard output gets the list only once it is whole, as a file would.
    std::optional<twplatform::TemporaryFolder> folder;
    std::string path = options.outputPath;
    if (path.empty()) {
        folder = twplatform::TemporaryFolder::create("tarnwick-job-");
        path = (folder->path() / "history.csv").string();
    }
    CHistoryController history;
    {
        const JobSession session(history, options);
        history.InitCsvFile(path, !options.details);
        for (const std::string& jobNumber : options.jobNumbers) {
            if (options.details) {
                history.WriteCsvForDetail(jobNumber);
            } else {
                history.WriteCsvForHeader(jobNumber);
            }
        }
        history.CloseCsvFile();
    }
    // With -o set, nothing goes to out and the list stays in the named file.
    if (!folder) return;
    std::ifstream list(path, std::ios::binary);
    out << list.rdbuf();
}

void RunShow(const JobOptions& options, std::ostream& out) {
    const std::string& jobNumber = options.jobNumbers.front();
    CHistoryController history;
    const JobSession session(history, options);
    const std::vector<JobHistoryHeader> job = history.ReadJob(jobNumber, true);

    out << "出図番号 " << jobNumber << "\n\n";
    TextTable headers({"部署", "出図者", "出図種別", "登録日時", "出図予定日時", "最終更新日時", "状態"});
    for (const JobHistoryHeader& header : job) {
        headers.addRow({header.department, header.user, header.printType, header.entryTime, header.scheduleTime,
                        header.modifyTime, header.statusText});
    }
    out << headers.render() << "\n";
    TextTable details({"部署", "明細ID", "図面番号", "配布先部署", "プリンタ", "部数", "出力サイズ", "状態"});
    for (const JobHistoryHeader& header : job) {
        for (const JobHistoryDetail& detail : header.details) {
            details.addRow({header.department, detail.objectId, detail.drawingNumber, detail.distribution,
                            detail.printer, detail.copies, detail.outputSize,
                            detail.statusText + " (" + detail.statusValue + ")"});
        }
    }
    out << details.render();
}
