// The end of a run: the exit code, the work files kept or removed by outcome, the error
// file for -e, and a word on the standard streams.
//
//   failed run (exit code not 0)  the work copy moves into the log's folder under its
//                                 own name (the display path); a converted CSV goes
//   clean run                     the work copy and a converted CSV go; after a
//                                 registration the drawing files it sent go as well
//
// The user's plot file is never removed while the run failed: if it cannot be moved
// into the log folder it stays in Temp/, and the log says where.

#include <algorithm>
#include <system_error>

#include "CKelvaneApp.h"
#include "ConsoleLines.h"
#include "ErrorFile.h"
#include "FileMove.h"
#include "MessageText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailedRun = -200;
constexpr int kErrorWorkedAroundLevel = 2;
constexpr int kInformationLevel = 4;

constexpr const char* kNothingRegistered = "出図は登録されませんでした。";
constexpr const char* kDeleteFailed = "ファイル : %s は削除できませんでした。";
constexpr const char* kKeepFailed = "出図ファイルを %s に移せませんでした (%s)。出図ファイルは %s に残してあります。";
constexpr const char* kErrorFileFailed = "エラーファイル %s を作成できませんでした。";
constexpr const char* kErrorFileWritten = "エラー行をファイル %s に書き出しました (%s)。";
constexpr const char* kSeeLog = "詳細はログファイル \"%s\" を参照してください。";
constexpr const char* kRegistered = "出図登録完了。出図ID=\"%s\"";

}  // namespace

void CKelvaneApp::EndRun_() {
    m_exitCode = m_failed ? kFailedRun : m_plotLog.GetMaxErrorLevel();
    // A registration that handed back no job number registered nothing, whatever the log
    // took: such a run must never look clean to a script.
    if (m_exitCode != kFailedRun && m_handOverMode == 0 && m_jobNumber.empty()) {
        ReportError_(kNothingRegistered);
        m_exitCode = kFailedRun;
    }

    if (m_exitCode != 0) {
        CleanUpFailedRun_();
    } else {
        CleanUpCleanRun_();
    }
    m_exitCode = m_failed ? kFailedRun : m_plotLog.GetMaxErrorLevel();

    if (m_exitCode != 0 && m_showErrors) {
        WriteErrorFile_();
        ShowErrorFile_();
    }
    SayHowTheRunEnded_();
}

void CKelvaneApp::CleanUpFailedRun_() {
    if (m_workCopyMoved) {
        const fs::path kept = fs::path(m_plotLog.GetLogFileName()).parent_path() / fs::path(m_workCopyPath).filename();
        if (const std::error_code error = moveFileWithoutReplacing(m_workCopyPath, kept)) {
            m_plotLog.WriteLog(kErrorWorkedAroundLevel, "%s",
                               messageWith(kKeepFailed, {kept.string(), error.message(), m_workCopyPath}).c_str());
        } else {
            m_workCopyMoved = false;
        }
    }
    if (!m_currentPlotFile.empty() && m_currentPlotFile != m_workCopyPath) DeleteWorkFile_(m_currentPlotFile);
}

void CKelvaneApp::CleanUpCleanRun_() {
    if (m_workCopyMoved) DeleteWorkFile_(m_workCopyPath);
    if (!m_currentPlotFile.empty() && m_currentPlotFile != m_workCopyPath) DeleteWorkFile_(m_currentPlotFile);
    if (m_handOverMode != 0) return;
    // Two drawings of a plot may name one file; it goes once.
    std::vector<std::string> sent;
    for (const std::string& drawing : m_localDrawingFiles) {
        if (std::find(sent.begin(), sent.end(), drawing) != sent.end()) continue;
        sent.push_back(drawing);
        DeleteWorkFile_(drawing);
    }
}

void CKelvaneApp::DeleteWorkFile_(const std::string& path) {
    std::error_code error;
    if (!fs::remove(path, error)) {
        m_plotLog.WriteLog(kErrorWorkedAroundLevel, "%s", messageWith(kDeleteFailed, {path}).c_str());
    }
}

void CKelvaneApp::WriteErrorFile_() {
    const fs::path errorFile = errorFilePath(m_plotLog.GetLogFileName());
    if (writeErrorFile(m_plotLog.GetLogFileName(), errorFile)) {
        m_errorFilePath = errorFile.string();
    } else {
        m_plotLog.WriteLog(kErrorWorkedAroundLevel, "%s", messageWith(kErrorFileFailed, {errorFile.string()}).c_str());
    }
}

void CKelvaneApp::ShowErrorFile_() {
    if (m_errorFilePath.empty()) return;
    if (const std::optional<std::string> reason = showInEditor(m_errorFilePath)) {
        const std::string line = messageWith(kErrorFileWritten, {m_errorFilePath, *reason});
        m_plotLog.WriteLog(kInformationLevel, "%s", line.c_str());
        printLine(stderr, line);
    }
}

void CKelvaneApp::SayHowTheRunEnded_() const {
    if (!m_jobNumber.empty()) printLine(stdout, messageWith(kRegistered, {m_jobNumber}));
    std::error_code error;
    if (m_exitCode != 0 && fs::exists(m_plotLog.GetLogFileName(), error)) {
        printLine(stderr, messageWith(kSeeLog, {m_plotLog.GetLogFileName()}));
    }
}
