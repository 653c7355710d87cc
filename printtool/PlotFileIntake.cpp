// Taking the plot file in: the path checks, the Comlog/ and Temp/ folders beside it, the
// run's own log and the work copy.
//
//   given path ──checks──> Comlog/, Temp/ ──names reserved──> Comlog/<base>_<time>.log
//              ──move──> Temp/<base>_<time><ext>   (the current plot file from now on)
//
// Every failure writes its message at level 1 to the log of the moment (the start-up
// log until the run's own log is open) and ends the run; nothing is moved before every
// check has passed, so a refused plot file stays where it was. Folders are made beside
// the file only once it is known to be a readable, writable XML or CSV file.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "CKelvaneApp.h"
#include "FileMove.h"
#include "WorkFileNames.h"
#include "MessageText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnusableFolder = "\"%s\" は利用できないフォルダです。\n";
constexpr const char* kReadOnly = "\"%s\" は読みとり専用です。出図ファイルとして利用できません。\n";
constexpr const char* kMissingFile = "\"%s\" は存在しないファイルです。\n";
constexpr const char* kErrorFolderUnusable = "Error フォルダを使用できません。\n";
constexpr const char* kNoPlotFileInFolder = "\"%s\" には、出図ファイルが存在しません。\n";
constexpr const char* kUnusableFile = "\"%s\" は使用できないファイルです。XML または CSV ファイルのみが使用可能です。\n";
constexpr const char* kTempFolderUnusable = "Temp フォルダを使用できません。\n";
constexpr const char* kCannotMove = "%s に出図指示ファイルをコピーできません。";

bool isReadOnly(const std::string& path) { return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT; }

bool hasExtension(const fs::path& path, std::string_view lowerExtension) {
    const std::string extension = path.extension().string();
    return std::equal(extension.begin(), extension.end(), lowerExtension.begin(), lowerExtension.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

bool CKelvaneApp::CheckPlotFile_(const CKelvaneCommandLineInfo& commandLine) {
    m_plotFolder = commandLine.GetPlotFolder();
    if (!m_plotFolder.empty() && !UsablePath_(m_plotFolder, kUnusableFolder)) return false;
    if (!CheckPlotFileStatus_()) return false;

    // The kind of file is known before any folder is made beside it, so that a file
    // that is no plot file (a typing slip for another path) leaves no trace.
    const fs::path plotFile = fs::absolute(m_givenPath);
    if (hasExtension(plotFile, ".csv")) {
        m_csvInput = 1;
    } else if (hasExtension(plotFile, ".xml")) {
        m_csvInput = 0;
    } else {
        ReportError_(messageWith(kUnusableFile, {m_givenPath}));
        return false;
    }
    if (!DIzizLogger::CreateErrorFolder(plotFile.string())) {
        ReportError_(kErrorFolderUnusable);
        return false;
    }

    const fs::path tempFolder = plotFile.parent_path() / "Temp";
    if (!UseTempFolder_(tempFolder) || !OpenRunLog_(plotFile)) return false;

    m_loginUser = commandLine.GetUser();
    m_password = commandLine.GetPassword();
    m_handOverMode = commandLine.IsHandOver() ? 1 : 0;
    m_clientQuietFlag = commandLine.IsQuiet() ? 1 : 0;
    m_showErrors = commandLine.IsShowErrors();
    return MoveInWorkCopy_(tempFolder);
}

std::optional<struct stat> CKelvaneApp::UsablePath_(const std::string& path, const char* unreadableMessage) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        ReportError_(messageWith(unreadableMessage, {path}));
        return std::nullopt;
    }
    if (isReadOnly(path)) {
        ReportError_(messageWith(kReadOnly, {path}));
        return std::nullopt;
    }
    return status;
}

bool CKelvaneApp::CheckPlotFileStatus_() {
    const std::optional<struct stat> status = UsablePath_(m_givenPath, kMissingFile);
    if (!status) return false;
    // A folder without plot files is refused here, before any folder is made beside it.
    if (S_ISDIR(status->st_mode)) {
        ReportError_(messageWith(kNoPlotFileInFolder, {m_givenPath}));
        return false;
    }
    // Reading a pipe or a device would never end.
    if (!S_ISREG(status->st_mode)) {
        ReportError_(messageWith(kUnusableFile, {m_givenPath}));
        return false;
    }
    return true;
}

bool CKelvaneApp::UseTempFolder_(const fs::path& tempFolder) {
    // Another print tool may make it at the same moment; what counts is that a
    // writable folder is there afterwards.
    std::error_code error;
    fs::create_directory(tempFolder, error);
    const bool usable = fs::is_directory(fs::status(tempFolder, error)) && !isReadOnly(tempFolder.string());
    if (!usable) ReportError_(kTempFolderUnusable);
    return usable;
}

bool CKelvaneApp::OpenRunLog_(const fs::path& plotFile) {
    std::error_code error;
    const std::optional<WorkFileNames> names = reserveWorkFileNames(plotFile, m_startTimeStamp, error);
    const std::string startLog = m_plotLog.GetLogFileName();
    if (!names || !m_plotLog.SetLogFileName(names->runLog.string(), true)) {
        m_plotLog.SetLogFileName(startLog, true);
        ReportError_(kErrorFolderUnusable);
        return false;
    }
    m_workCopyPath = names->workCopy.string();
    m_displayPath = names->displayPath.string();
    return true;
}

bool CKelvaneApp::MoveInWorkCopy_(const fs::path& tempFolder) {
    if (moveFileWithoutReplacing(m_givenPath, m_workCopyPath)) {
        ReportError_(messageWith(kCannotMove, {tempFolder.string() + "/"}));
        return false;
    }
    m_workCopyMoved = true;
    m_currentPlotFile = m_workCopyPath;
    return true;
}
