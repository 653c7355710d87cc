/*
 * Runs the client's lifetime on top of the Qt application. InitInstance first tears down any
 * earlier run, then builds a fresh ClientSession whose lost-session handler calls OnSessionLost_,
 * runs Start_, and only after every step succeeds creates and shows the main frame. ExitInstance
 * drops the frame, the login dialog and the session in that order, and signs out before the
 * session goes. notify wraps every event dispatch: a socket failure takes the lost-session path,
 * which closes the window, while other failures are shown and the event loop goes on.
 * m_sessionLost lets the lost-session path act once per run.
 */
#include "shell/CNUXApp.h"

#include <QScreen>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "shell/CDlgLogin.h"
#include "shell/CMainFrame.h"
#include "shell/ClientSession.h"
#include "shell/QtMessageBoxHandler.h"
#include "twplatform/MessageBox.h"
#include "twplatform/ProgramFolder.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kLogoutFailedMessage = "ログアウト処理で例外が発生しました。";

// The text is a fixed lead, then the program caption from twplatform, then the failure's own
// message on the last line.
std::string forcedEndMessage(const GfxExceptionBase& failure) {
    return "サーバーとの通信に失敗しました。\n" + std::string(twplatform::kMessageCaption) + "を強制終了します。\n" +
           failure.getErrorMessage();
}

}  // namespace

// The program folder is read once here; setProgramFolder can replace it before InitInstance, since
// ReadConfiguration_ loads from it.
CNUXApp::CNUXApp(int& argc, char** argv) : QApplication(argc, argv), m_programFolder(twplatform::programFolder()) {
    setApplicationName(QStringLiteral("TarnwickClient"));
    installQtMessageBoxHandler();
}

// The frame goes before the session, so the ClientSession reference the frame holds stays valid
// while the frame is destroyed; unlike ExitInstance, this does not sign out.
CNUXApp::~CNUXApp() {
    m_mainFrame.reset();
    m_login.reset();
    m_session.reset();
}

// Both sides must reach the minimum: 1280 × 720 fails because 720 < 768.
bool CNUXApp::ScreenIsLargeEnough(QSize screen) {
    return screen.width() >= kMinimumScreen.width() && screen.height() >= kMinimumScreen.height();
}

bool CNUXApp::InitInstance(const std::vector<std::string>& arguments) {
    // Calling InitInstance again therefore signs out and drops the earlier session and window; the
    // exit code is discarded here.
    ExitInstance();
    m_sessionLost = false;
    m_session = std::make_unique<ClientSession>(m_programFolder);
    m_session->setSessionLostHandler([this](const GfxExceptionBase& failure) { OnSessionLost_(failure); });
    try {
        if (!Start_(arguments)) return false;
    } catch (const GfxSocketException& failure) {
        // Socket failures get the forced-end text, and other GfxException failures are logged and
        // shown as they are; both return false, so no window is created.
        showError(forcedEndMessage(failure));
        return false;
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CNUXApp::InitInstance() :") + failure.getErrorMessage());
        showError(failure.getErrorMessage());
        return false;
    }
    ShowMainWindow_();
    return true;
}

void CNUXApp::ShowMainWindow_() {
    // The frame borrows the session by reference; ExitInstance resets the frame before the
    // session, so that reference never outlives it.
    m_mainFrame = std::make_unique<CMainFrame>(*m_session);
    m_mainFrame->show();
    m_mainFrame->ShowFirstScreen();
}

int CNUXApp::ExitInstance() {
    // 0 only when a main window still existed, so a failed start-up, or a second call in a row,
    // yields 1.
    const int exitCode = m_mainFrame ? 0 : 1;
    m_mainFrame.reset();
    m_login.reset();
    if (m_session) {
        try {
            // A failing sign-out is shown, but the session is reset all the same.
            m_session->request().logout();
        } catch (const GfxExceptionBase&) {
            showError(kLogoutFailedMessage);
        }
        m_session.reset();
    }
    return exitCode;
}

void CNUXApp::OnSessionLost_(const GfxExceptionBase& failure) {
    // Only the first report in a run acts, and later failures are ignored while the window closes;
    // InitInstance clears the flag.
    if (m_sessionLost) return;
    m_sessionLost = true;
    CLIENT_LOG(EL_ERROR, std::string("CNUXApp::Run() :") + failure.getErrorMessage());
    showError(forcedEndMessage(failure));
    // Closing the last window ends the event loop; ExitInstance signs out after it.
    if (m_mainFrame) m_mainFrame->CloseWithoutAsking();
}

// Exceptions are caught from the most specific kind down, and the event then counts as unhandled;
// anything of none of these kinds still propagates.
bool CNUXApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const GfxSocketException& failure) {
        OnSessionLost_(failure);
    } catch (const GfxExceptionBase& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CNUXApp::notify() :") + failure.getErrorMessage());
        showError(failure.getErrorMessage());
    } catch (const std::exception& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CNUXApp::notify() :") + failure.what());
        showError(failure.what());
    }
    return false;
}

}  // namespace client
