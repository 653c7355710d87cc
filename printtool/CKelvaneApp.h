#pragma once
// One run of the print tool. Read this before the code.
//
//   1. Start    parse the command line; the start-up log in the user folder
//               (Comlog/出図ファイル指定エラー_<time>.log) takes every message until
//               the run has a log of its own.
//   2. Intake   CheckPlotFile_ (PlotFileIntake.cpp): the path checks, Comlog/ and Temp/
//               beside the plot file, names reserved for this run alone, the run's
//               own log, and the plot file moved into Temp/ as the work copy.
//   3. Settings TarnwickClient.xml (seeded from the program folder when missing).
//   4. Sign-in  connect, cooperation mode, sign-in (CKelvaneSignIn.cpp); the request
//               and the run settings go to the plot file model and the CSV converter.
//   5. Run      ExecutePlotFile (PlotFileRun.cpp): server settings, CSV conversion,
//               parsing, the file's user, department and kind, the plot matrix, the
//               printer check, then the hand-over to the client (ClientHandOver.cpp)
//               or the registration (PlotEntry.cpp).
//   6. End      sign-out; the work files kept or removed by outcome and the error file
//               for -e (RunCleanUp.cpp); the worst log level becomes the exit code.
//
// Every failure of steps 3 to 5 leaves as a DAV exception and is reported once, as
// "エラー番号:-200 "<message>"", in the log and on standard error. Every reason a run
// ends is printed on standard error as one line, so a person at a terminal and a script
// both see why; the log holds the whole story.

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CKelvaneCommandLineInfo.h"
#include "jobcore/CCsvPlotFileConverter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/DIzizLogger.h"

class CPaperSizeInfo;
class CRequest;
class CSignController;
class GfxNode;

class CKelvaneApp {
public:
    explicit CKelvaneApp(std::filesystem::path programFolder);
    ~CKelvaneApp();
    CKelvaneApp(const CKelvaneApp&) = delete;
    CKelvaneApp& operator=(const CKelvaneApp&) = delete;

    // The whole run. Like a window program's start-up hook it always reports that
    // there is nothing left to run, so the program ends at once.
    bool InitInstance(const std::vector<std::string>& arguments);
    // The exit code of the run: 0, -100 or -200.
    int ExitInstance() const { return m_exitCode; }
    int Run(const std::vector<std::string>& arguments) {
        InitInstance(arguments);
        return ExitInstance();
    }

    // ---- what a run left (for the program and the tests) ----

    const DIzizLogger& GetPlotLog() const { return m_plotLog; }
    const std::string& GetServerHost() const { return m_serverHost; }
    const std::string& GetServerPort() const { return m_serverPort; }
    int GetFileTransferCount() const { return m_fileTransferCount; }
    int GetPaperSizeSetting() const { return m_paperSizeSetting; }
    const std::string& GetGivenPath() const { return m_givenPath; }
    const std::string& GetCooperationMode() const { return m_cooperationMode; }
    const std::string& GetWorkCopyPath() const { return m_workCopyPath; }
    const std::string& GetDisplayPath() const { return m_displayPath; }
    // The job number of a registration, empty when none was registered.
    const std::string& GetJobNumber() const { return m_jobNumber; }
    // The error file written for -e, empty when none was.
    const std::string& GetErrorFilePath() const { return m_errorFilePath; }

    // ---- sign-in (CKelvaneSignIn.cpp) ----

    bool LoginServer();
    bool LoginQuillon(const std::string& user, const std::string& password);
    bool LoginDB(const std::string& user, const std::string& password, bool useQuillon);

    // ---- server settings the plot file model needs (ServerSettings.cpp) ----

    // The free sizes of the printers that use them; false when the server gave none.
    static bool GetFreeSizeInfo(CRequest& request, CPaperSizeInfo& info);

    // The sum of the copies of every cell of a distribution list.
    static long long GetTotalCopies_(const GfxNode& distributionList);

    static constexpr const char* kNoPlotFileMessage = "出図ファイルが指定されていません。\n";
    static constexpr const char* kBadConfigurationMessage =
        "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。";
    static constexpr const char* kQuillonMode = "QUILLON";
    static constexpr const char* kOtherMode = "OTHER";

private:
    // ---- start-up (CKelvaneApp.cpp) ----
    void StartLog_();
    bool TakeCommandLine_(const CKelvaneCommandLineInfo& commandLine);
    void LoadConfiguration_();
    void SignInAndRunPlotFile_();
    void ReportException_(const char* message);
    // Writes a message that ends the run at level 1 and prints it on standard error.
    void ReportError_(const std::string& message);

    // ---- intake (PlotFileIntake.cpp) ----
    bool CheckPlotFile_(const CKelvaneCommandLineInfo& commandLine);
    // The path's status; nullopt after refusing a path that cannot be read or is read-only.
    std::optional<struct stat> UsablePath_(const std::string& path, const char* unreadableMessage);
    bool CheckPlotFileStatus_();
    bool UseTempFolder_(const std::filesystem::path& tempFolder);
    bool OpenRunLog_(const std::filesystem::path& plotFile);
    bool MoveInWorkCopy_(const std::filesystem::path& tempFolder);

    // ---- sign-in (CKelvaneSignIn.cpp) ----
    void ConnectAndSignIn_();
    void HandSettingsToModels_();
    std::string GetSystemCoopName_();
    std::string GetQuillonDataForm_();

    // ---- the run (PlotFileRun.cpp) ----
    void ExecutePlotFile();
    void ConvertCsvPlotFile_();
    void TakePlotControlValues_();
    void CheckPrinters_();
    void HandOverToClient_();
    void RegisterPlot_();
    // Ends the run with a DAV exception; the model stops logging first.
    [[noreturn]] void Raise_(const std::string& message);
    std::string ContentMessage_() const;
    std::string QuillonDataMessage_() const;

    // ---- server settings (ServerSettings.cpp) ----
    void InitializeFreeSize_();
    void SetSearchExtensions_();
    void SetConvertFileExtsFromServer_();

    // ---- users (PlotUsers.cpp) ----
    bool CheckPlotUser_(const std::string& name);
    bool CheckQuillonUser_(const std::string& name);
    bool CheckOtherUser_(const std::string& name);
    void GetUserInfoFromServer_(const std::string& name);
    void GetUserInfoFromQuillon_(const std::string& name);

    // ---- registration (PlotEntry.cpp) ----
    std::string GetPrintTypeName_();
    int GetPrintTypeCounter_(std::string& name);
    int PrepareController_(CSignController& controller);
    bool EntryPlotData_();
    void WriteEntryMessages_(const CSignController& controller);
    void CollectLocalDrawingFiles_();

    // ---- hand-over (ClientHandOver.cpp) ----
    void StartClient_();

    // ---- end of run (RunCleanUp.cpp) ----
    void EndRun_();
    void CleanUpFailedRun_();
    void CleanUpCleanRun_();
    void DeleteWorkFile_(const std::string& path);
    void WriteErrorFile_();
    void ShowErrorFile_();
    void SayHowTheRunEnded_() const;

    // State named by the system, in its order.
    int m_exitCode = 0;
    int m_csvInput = 0;
    std::string m_loginUser;
    std::string m_plotUser;
    std::string m_userDisplayName;
    std::string m_password;
    std::string m_currentPlotFile;
    std::string m_userObjectId;
    std::string m_groupObjectId;
    std::string m_groupName;
    std::string m_plotDepartment;
    std::string m_plotKind;
    std::string m_patternId;
    std::string m_cooperationMode;
    int m_handOverMode = 0;
    int m_clientQuietFlag = 1;
    DIzizLogger m_plotLog;
    std::vector<std::string> m_localDrawingFiles;
    std::string m_serverHost;
    std::string m_serverPort;
    CGfxNodeExForPlotFile m_plotFileModel;
    CCsvPlotFileConverter m_csvConverter;
    std::string m_givenPath;
    std::string m_workCopyPath;
    std::string m_displayPath;
    int m_fileTransferCount = 50;

    // What this port adds.
    std::filesystem::path m_programFolder;
    std::string m_startTimeStamp;
    bool m_showErrors = false;
    bool m_workCopyMoved = false;   // the plot file sits at the work copy path
    bool m_failed = false;          // a failure the log may not have taken
    std::string m_plotFolder;       // the folder -F named, empty for a file
    int m_paperSizeSetting = 1;
    std::optional<std::string> m_fileTransferSetting;  // kelvane/ClientEnvConfig FileTransfer
    std::optional<long> m_ftpInterval;  // kelvane/FtpInterval value, when configured
    std::unique_ptr<CRequest> m_request;  // the one session of the run
    std::string m_dataFormName;
    std::string m_jobNumber;
    std::string m_errorFilePath;
};

// What the process reports as its exit status: the low 8 bits, so -200 -> 56 and -100 -> 156.
int processExitStatus(int exitCode);
