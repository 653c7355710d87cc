#pragma once
// One run of the print tool: command line, start-up log, configuration, then the plot
// file. Everything it has to say goes into the plot log; the worst line of the log
// becomes the exit code (0, -100 or -200).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CKelvaneCommandLineInfo.h"
#include "jobcore/DIzizLogger.h"

class CRequest;

class CKelvaneApp {
public:
    explicit CKelvaneApp(std::filesystem::path programFolder);
    ~CKelvaneApp();
    CKelvaneApp(const CKelvaneApp&) = delete;
    CKelvaneApp& operator=(const CKelvaneApp&) = delete;

    // The whole run. Like a window program's start-up hook it always reports that
    // there is nothing left to run, so the program ends at once.
    bool InitInstance(const std::vector<std::string>& arguments);
    // The exit code of the run.
    int ExitInstance() const { return m_exitCode; }
    int Run(const std::vector<std::string>& arguments) {
        InitInstance(arguments);
        return ExitInstance();
    }

    const DIzizLogger& GetPlotLog() const { return m_plotLog; }
    const std::string& GetServerHost() const { return m_serverHost; }
    const std::string& GetServerPort() const { return m_serverPort; }
    int GetFileTransferCount() const { return m_fileTransferCount; }
    int GetPaperSizeSetting() const { return m_paperSizeSetting; }
    const std::string& GetGivenPath() const { return m_givenPath; }
    const std::string& GetCooperationMode() const { return m_cooperationMode; }

    // Sign-in in the cooperation mode the server reported; false when refused.
    bool LoginServer();
    bool LoginQuillon(const std::string& user, const std::string& password);
    bool LoginDB(const std::string& user, const std::string& password, bool useQuillon);

    static constexpr const char* kNoPlotFileMessage = "出図ファイルが指定されていません。\n";
    static constexpr const char* kBadConfigurationMessage =
        "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。";
    static constexpr const char* kQuillonMode = "QUILLON";
    static constexpr const char* kOtherMode = "OTHER";

private:
    void StartLog_();
    bool TakeCommandLine_(const CKelvaneCommandLineInfo& commandLine);
    bool PreparePlotFile_(const CKelvaneCommandLineInfo& commandLine);
    void LoadConfiguration_();
    void SignInAndRunPlotFile_();
    void ConnectAndSignIn_();
    void SignOut_();
    std::string GetSystemCoopName_();
    std::string GetQuillonDataForm_();
    void ReportException_(const char* message);
    // An error line on the standard error stream and in the plot log.
    void ReportLine_(const std::string& line);
    void ReportError_(const std::string& message);

    std::filesystem::path m_programFolder;
    std::string m_startTimeStamp;
    int m_exitCode = 0;
    bool m_failed = false;

    std::string m_loginUser;
    std::string m_password;
    int m_handOverMode = 0;
    int m_clientQuietFlag = 1;
    bool m_showErrors = false;
    std::string m_givenPath;
    std::string m_currentPlotFile;

    DIzizLogger m_plotLog;
    std::string m_serverHost;
    std::string m_serverPort;
    int m_paperSizeSetting = 1;
    int m_fileTransferCount = 50;

    std::unique_ptr<CRequest> m_request;  // the one session of the run
    std::string m_cooperationMode;
    std::string m_dataFormName;
};

// What the process reports as its exit status: the low 8 bits, so -200 -> 56 and -100 -> 156.
int processExitStatus(int exitCode);
