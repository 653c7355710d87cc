#include "CKelvaneApp.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <iomanip>
#include <optional>
#include <sstream>

#include "CKelvaneConfigXml.h"
#include "ConsoleLines.h"
#include "dav/GfxException.h"
#include "dav/GfxUtil.h"
#include "jobcore/CRequest.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailedRun = -200;
constexpr int kErrorLevel = 1;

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

// Signs the session out however the run leaves its scope.
class SignOutAtEnd {
public:
    explicit SignOutAtEnd(std::unique_ptr<CRequest>& request) : m_request(request) {}
    ~SignOutAtEnd() {
        try {
            if (m_request) (void)m_request->logout();
        } catch (const GfxExceptionBase&) {
            // The job is registered or not by now; a lost sign-out changes nothing of it,
            // and the server lets an idle session expire.
        }
    }
    SignOutAtEnd(const SignOutAtEnd&) = delete;
    SignOutAtEnd& operator=(const SignOutAtEnd&) = delete;

private:
    std::unique_ptr<CRequest>& m_request;
};

}  // namespace

int processExitStatus(int exitCode) { return exitCode & 0xFF; }

CKelvaneApp::CKelvaneApp(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

CKelvaneApp::~CKelvaneApp() = default;

bool CKelvaneApp::InitInstance(const std::vector<std::string>& arguments) {
    CKelvaneCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    StartLog_();

    if (TakeCommandLine_(commandLine) && CheckPlotFile_(commandLine)) {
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
    EndRun_();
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

void CKelvaneApp::LoadConfiguration_() {
    CKelvaneConfigXml config(m_programFolder);
    const bool loaded = config.Load();
    // Why, in words, before the run's own message: a folder that is a file, a
    // file that is not XML (moved aside and replaced), a seed that is missing.
    if (!config.GetLoadNote().empty()) ReportError_(config.GetLoadNote());
    if (!loaded) throw GfxException(10000, kBadConfigurationMessage, __FILE__, __LINE__);

    m_serverHost = config.getVal("kelvane/server", "name").value_or("");
    m_serverPort = config.getVal("kelvane/server", "port").value_or("");
    (void)config.getVal("kelvane/Log", "Level");  // read for the log threshold; not used here
    m_paperSizeSetting = decimalOr(config.getVal("kelvane/ClientEnvConfig", "GetPaperSize"), m_paperSizeSetting);
    m_fileTransferSetting = config.getVal("kelvane/ClientEnvConfig", "FileTransfer");
    // The pause after each upload, which the client reads from the same file. Without
    // it the registration keeps its own default.
    if (const auto interval = config.getVal("kelvane/FtpInterval", "value")) {
        m_ftpInterval = std::atol(interval->c_str());
    }
}

void CKelvaneApp::SignInAndRunPlotFile_() {
    ConnectAndSignIn_();
    const SignOutAtEnd signOut(m_request);
    HandSettingsToModels_();
    ExecutePlotFile();
}

void CKelvaneApp::ReportException_(const char* message) {
    const std::string text = message != nullptr ? message : "";
    const std::string prefix = "エラー番号:" + std::to_string(kFailedRun) + " \"";
    // The log keeps the message as the system words it; the terminal gets it on one line.
    printLine(stderr, prefix + oneLine(text) + "\"");
    m_failed = true;
    m_plotLog.WriteLog(kErrorLevel, "%s", (prefix + text + "\"").c_str());
}

void CKelvaneApp::ReportError_(const std::string& message) {
    m_failed = true;
    printLine(stderr, message);
    m_plotLog.WriteLog(kErrorLevel, "%s", message.c_str());
}
