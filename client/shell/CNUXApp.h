#pragma once
// The application object of the client. InitInstance runs the start-up sequence; any
// step that fails ends the program before the main window is shown:
//
//    1. the screen must be at least 1024 × 768;
//    2. TarnwickClient.xml (seeded from the copy beside the program) is read: server
//       name and port, the remembered login user, the file transfer interval;
//    3. the server is reached (ServerConnection: server dialog, retries, version check);
//    4. the command line is read (CNUXCommandLineInfo);
//    5. sign-in: in start mode 1 with USR/PAS and no dialog, else through the login
//       dialog; NEWUSER then replaces the login user;
//    6. the cooperation mode, the user's identity (user table or QUILLON), NEWDEPT;
//    7. the server's search folders and conversion table;
//    8. in start mode 1 the handed-over plot is kept and the free paper sizes loaded;
//    9. the main window is shown with its first screen.
//
// While the client runs, a lost session (the server refusing it as gone) ends the
// program with its message; ExitInstance signs out. A failure that escapes an event
// handler is reported instead of ending the program.

#include <QApplication>
#include <QSize>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GfxExceptionBase;

namespace client {

class CDlgLogin;
class CMainFrame;
class CNUXCommandLineInfo;
class ClientSession;

class CNUXApp : public QApplication {
    Q_OBJECT
public:
    CNUXApp(int& argc, char** argv);
    ~CNUXApp() override;

    // The start-up sequence with the program's arguments (without its name). True when
    // the main window is shown; false when the program has to end.
    bool InitInstance(const std::vector<std::string>& arguments);
    // Signs out and closes what the run opened. Returns the program's exit code.
    int ExitInstance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Where the seed configuration and the manual are looked for (the program's folder).
    void setProgramFolder(std::filesystem::path folder) { m_programFolder = std::move(folder); }

    ClientSession* session() const { return m_session.get(); }
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    CDlgLogin* loginDialog() const { return m_login.get(); }

    static constexpr QSize kMinimumScreen{1024, 768};
    static bool ScreenIsLargeEnough(QSize screen);

private:
    bool Start_(const std::vector<std::string>& arguments);
    bool ReadConfiguration_();
    bool SignIn_(const CNUXCommandLineInfo& commandLine);
    bool LoadIdentity_();
    bool ReadServerSettings_();
    void ShowMainWindow_();
    void OnSessionLost_(const GfxExceptionBase& failure);

    std::filesystem::path m_programFolder;
    std::unique_ptr<ClientSession> m_session;
    std::unique_ptr<CDlgLogin> m_login;
    std::unique_ptr<CMainFrame> m_mainFrame;
    bool m_sessionLost = false;
};

}  // namespace client
