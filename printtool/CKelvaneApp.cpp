#include "CKelvaneApp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iomanip>
#include <optional>
#include <sstream>

#include "CKelvaneConfigXml.h"
#include "dav/GfxException.h"
#include "dav/GfxUtil.h"
#include "jobcore/CRequest.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailedRun = -200;
constexpr int kErrorLevel = 1;
constexpr int kInformationLevel = 4;

// The local start time as year, month, day, hour, minute and second in 14 digits.
std::string startTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return "-1-1-1-1-1-1";
    std::ostringstream stamp;
    stamp << std::put_time(&local, "%Y%m%d%H%M%S");
    return stamp.str();
}

std::string trimmed(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int decimalOr(const std::optional<std::string>& text, int fallback) {
    return text ? std::atoi(text->c_str()) : fallback;
}

}  // namespace

int processExitStatus(int exitCode) { return exitCode & 0xFF; }

CKelvaneApp::CKelvaneApp(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

CKelvaneApp::~CKelvaneApp() = default;

bool CKelvaneApp::InitInstance(const std::vector<std::string>& arguments) {
    CKelvaneCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    StartLog_();

    if (TakeCommandLine_(commandLine) && PreparePlotFile_(commandLine)) {
        try {
            LoadConfiguration_();
            SignInAndRunPlotFile_();
        } catch (const GfxExceptionBase& error) {
            ReportException_(error.getErrorMessage());
        } catch (const std::exception& error) {
            // Nothing unforeseen may end the run without its exit code and log line.
            ReportException_(error.what());
        }
    }

    m_exitCode = m_plotLog.GetMaxErrorLevel();
    // A failure the log could not take is still a failure.
    if (m_failed && m_exitCode == 0) m_exitCode = kFailedRun;
    return false;
}

void CKelvaneApp::StartLog_() {
    m_startTimeStamp = startTimeStamp();
    const fs::path startLog =
        fs::path(GfxUserPath::GetUserPath()) / "Comlog" / ("出図ファイル指定エラー_" + m_startTimeStamp + ".log");
    m_plotLog.SetLogFileName(startLog.string(), true);
}

bool CKelvaneApp::TakeCommandLine_(const CKelvaneCommandLineInfo& commandLine) {
    if (const std::string message = commandLine.Check(); !message.empty()) {
        ReportError_(message);
        return false;
    }
    m_givenPath = trimmed(commandLine.GetPlotFile());
    if (m_givenPath.empty()) {
        ReportError_(kNoPlotFileMessage);
        return false;
    }
    return true;
}

bool CKelvaneApp::PreparePlotFile_(const CKelvaneCommandLineInfo& commandLine) {
    // The checks of the plot file path, the work copy and the run's own log come here.
    m_currentPlotFile = m_givenPath;
    m_loginUser = commandLine.GetUser();
    m_password = commandLine.GetPassword();
    m_handOverMode = commandLine.IsHandOver() ? 1 : 0;
    m_clientQuietFlag = commandLine.IsQuiet() ? 1 : 0;
    m_showErrors = commandLine.IsShowErrors();
    return true;
}

void CKelvaneApp::LoadConfiguration_() {
    CKelvaneConfigXml config(m_programFolder);
    const bool loaded = config.Load();
    // Why, in words, before the run's own message: a folder that is a file, a
    // file that is not XML (moved aside and replaced), a seed that is missing.
    if (!config.GetLoadNote().empty()) ReportLine_(config.GetLoadNote());
    if (!loaded) throw GfxException(10000, kBadConfigurationMessage, __FILE__, __LINE__);

    m_serverHost = config.getVal("kelvane/server", "name").value_or("");
    m_serverPort = config.getVal("kelvane/server", "port").value_or("");
    (void)config.getVal("kelvane/Log", "Level");  // read for the log threshold; not used here
    m_paperSizeSetting = decimalOr(config.getVal("kelvane/ClientEnvConfig", "GetPaperSize"), m_paperSizeSetting);
    m_fileTransferCount = decimalOr(config.getVal("kelvane/ClientEnvConfig", "FileTransfer"), m_fileTransferCount);
}

void CKelvaneApp::SignInAndRunPlotFile_() {
    ConnectAndSignIn_();
    // The plot file run follows here. Until it exists the run stops after the sign-in,
    // saying so.
    m_plotLog.WriteLog(kInformationLevel,
                       "サーバー %s:%s にサインインしました (連携モード %s)。"
                       "出図ファイル \"%s\" の登録はこの版では行わないため、ここで終了します。",
                       m_serverHost.c_str(), m_serverPort.c_str(), m_cooperationMode.c_str(),
                       m_currentPlotFile.c_str());
    SignOut_();
}

void CKelvaneApp::ReportException_(const char* message) {
    ReportLine_("エラー番号:" + std::to_string(kFailedRun) + " \"" + (message != nullptr ? message : "") + "\"");
}

void CKelvaneApp::ReportLine_(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    m_failed = true;
    m_plotLog.WriteLog(kErrorLevel, "%s", line.c_str());
}

void CKelvaneApp::ReportError_(const std::string& message) {
    m_failed = true;
    if (!m_plotLog.WriteLog(kErrorLevel, "%s", message.c_str())) {
        // Nobody would ever read it otherwise.
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}
