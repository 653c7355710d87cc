#pragma once
// The main window (960 × 700, centred, "QUILLONTarnwick Client"):
//
//   +------------------------------------------------------+
//   | menu                                                 |
//   | navigation bar (CInputView, 44 px, white)            |
//   | settings list (CNUXView,  | main pane (CResultView)  |
//   |  screen 5 only)           |                          |
//   | action bar (CPrintView)                              |
//   | status bar: message | user | role | server           |
//   +------------------------------------------------------+
//
// The document (CNUXDoc) switches the screens; the frame keeps the bars, the menu and
// the settings list in step with the screen shown. Closing asks first.

#include <QMainWindow>
#include <memory>

class QLabel;

namespace client {

class CInputView;
class CNUXDoc;
class CNUXView;
class CPrintView;
class CResultView;
class ClientSession;
class MainMenu;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(ClientSession& session, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CNUXDoc& document() { return *m_document; }
    CInputView* navigationBar() const { return m_navigation; }
    CNUXView* settingsList() const { return m_settingsList; }
    CResultView* mainPane() const { return m_mainPane; }
    CPrintView* actionBar() const { return m_actionBar; }
    MainMenu& menu() { return *m_menu; }

    // The first screen: screen 1, or screen 2 when the settings say so and CSV search is allowed.
    void ShowFirstScreen();
    // Closes without the question (the server changed, or the session is gone).
    void CloseWithoutAsking();

    static constexpr int kWidth = 960;
    static constexpr int kHeight = 700;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPanes_();
    void BuildStatusBar_();
    void ConnectActions_();
    void OnScreenChanged_(int screen, int page);
    void OnDeviceState_();
    void OnPrinterRestart_();

    ClientSession& m_session;
    CNUXDoc* m_document;
    CInputView* m_navigation = nullptr;
    CNUXView* m_settingsList = nullptr;
    CResultView* m_mainPane = nullptr;
    CPrintView* m_actionBar = nullptr;
    MainMenu* m_menu = nullptr;
    bool m_askOnClose = true;
};

}  // namespace client
