/*
 * Builds the main window: the navigation bar on top, a hidden settings list beside the main pane
 * in the middle, the action bar below, and a status bar showing the user, the role and the server.
 * A CNUXDoc owned by the window is handed to the frame, the bar and the list; its screenChanged
 * signal drives the bar, action bar, menu and settings page. Menu items, bar buttons and pane
 * signals are connected to the document, the pane or dialogs here. Closing asks for confirmation
 * unless CloseWithoutAsking was called, then stops the pane's timers, keeps layouts and saves the
 * configuration.
 */
#include "shell/CMainFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "jobs/CDlgDeviceState.h"
#include "jobs/CDlgPrinterRestart.h"
#include "jobs/CHistoryListCtrl.h"
#include "jobs/CJobScreen.h"
#include "shell/CAboutDlg.h"
#include "shell/CInputView.h"
#include "shell/CNUXDoc.h"
#include "shell/CNUXView.h"
#include "shell/CPrintView.h"
#include "shell/CResultView.h"
#include "shell/ClientSession.h"
#include "shell/HelpLauncher.h"
#include "shell/MainMenu.h"
#include "shell/Screens.h"
#include "twplatform/MessageBox.h"
#include "widgets/Messages.h"

namespace client {

namespace {

const QColor kPaneColour(220, 220, 255);

void paint(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

CMainFrame::CMainFrame(ClientSession& session, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_document(new CNUXDoc(this)) {
    setObjectName("mainFrame");
    setWindowTitle(QString::fromUtf8(twplatform::kMessageCaption.data(),
                                     static_cast<int>(twplatform::kMessageCaption.size())));
    resize(kWidth, kHeight);
    // Centres the window in the primary screen's available area; with no primary screen, the
    // window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    m_menu = new MainMenu(menuBar(), this);
    BuildPanes_();
    BuildStatusBar_();
    // Runs after BuildPanes_ because the navigation bar and settings list must exist before they
    // receive the document.
    m_document->SetFrame(this);
    m_navigation->SetDocument(m_document);
    m_settingsList->SetDocument(m_document);

    const UserIdentity& identity = session.identity();
    // Access follows the signed-in identity and session mode as they stand now; it is not
    // recomputed later here.
    m_menu->SetAccess(identity.isAdministrator(), session.isQuillonMode(), session.csvSearchAllowed());
    m_settingsList->SetAccess(identity.isAdministrator(), session.isQuillonMode());
    m_navigation->SetCsvSearchAllowed(session.csvSearchAllowed());
    ConnectActions_();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildPanes_() {
    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_navigation = new CInputView(central);
    rows->addWidget(m_navigation);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(0);
    m_settingsList = new CNUXView(central);
    m_mainPane = new CResultView(m_session, central);
    middle->addWidget(m_settingsList);
    middle->addWidget(m_mainPane, 1);
    rows->addLayout(middle, 1);

    m_actionBar = new CPrintView(central);
    rows->addWidget(m_actionBar);
    for (QWidget* pane : std::initializer_list<QWidget*>{m_settingsList, m_mainPane, m_actionBar}) {
        paint(pane, kPaneColour);
    }
    // The list starts hidden; only the settings screen selects one of its pages.
    m_settingsList->hide();
    setCentralWidget(central);
}

void CMainFrame::BuildStatusBar_() {
    const UserIdentity& identity = m_session.identity();
    // The server indicator shows host and port as "host:port", taken once at construction.
    const QString indicators[] = {
        QStringLiteral("ユーザー：") + QString::fromStdString(identity.displayName),
        identity.isAdministrator() ? QStringLiteral("管理者") : QStringLiteral("一般"),
        QStringLiteral("サーバー：") +
            QString::fromStdString(m_session.server().host + ":" + std::to_string(m_session.server().port)),
    };
    const char* names[] = {"userIndicator", "roleIndicator", "serverIndicator"};
    for (std::size_t i = 0; i < std::size(indicators); ++i) {
        auto* label = new QLabel(indicators[i], this);
        label->setObjectName(names[i]);
        statusBar()->addPermanentWidget(label);
    }
    statusBar()->showMessage(QStringLiteral("レディ"));
}

void CMainFrame::ConnectActions_() {
    connect(m_document, &CNUXDoc::screenChanged, this, &CMainFrame::OnScreenChanged_);
    connect(m_navigation, &CInputView::deviceStateRequested, this, &CMainFrame::OnDeviceState_);
    connect(m_menu, &MainMenu::exitRequested, this, &QWidget::close);
    // The menu reaches the document directly. Menu and bar changes both end in screenChanged and
    // so in OnScreenChanged_.
    connect(m_menu, &MainMenu::screenRequested, m_document, &CNUXDoc::ChangeScreen);
    connect(m_menu, &MainMenu::deviceStateRequested, this, &CMainFrame::OnDeviceState_);
    connect(m_menu, &MainMenu::refreshRequested, m_mainPane, &CResultView::Refresh);
    connect(m_menu, &MainMenu::statusBarToggled, statusBar(), &QWidget::setVisible);
    connect(m_menu, &MainMenu::helpRequested, this, [this] { openManual(m_session.programFolder()); });
    connect(m_menu, &MainMenu::aboutRequested, this, [this] { CAboutDlg(this).exec(); });
    // A server change saved on the settings page closes the client without the exit question.
    connect(m_mainPane, &CResultView::serverChanged, this, &CMainFrame::CloseWithoutAsking);

    // The list actions run through RunListAction, so the main pane decides which job screen, if
    // any, receives them.
    connect(m_actionBar, &CPrintView::pauseClicked, this,
            [this] { m_mainPane->RunListAction([](CJobScreen& screen) { screen.list().Pause(); }); });
    connect(m_actionBar, &CPrintView::cancelClicked, this,
            [this] { m_mainPane->RunListAction([](CJobScreen& screen) { screen.list().Cancel(); }); });
    connect(m_actionBar, &CPrintView::resumeClicked, this,
            [this] { m_mainPane->RunListAction([](CJobScreen& screen) { screen.list().Resume(); }); });
    connect(m_actionBar, &CPrintView::exportClicked, this,
            [this] { m_mainPane->RunListAction([](CJobScreen& screen) { screen.list().Export(); }); });
    connect(m_actionBar, &CPrintView::restartPrinterClicked, this, &CMainFrame::OnPrinterRestart_);
}

void CMainFrame::ShowFirstScreen() {
    // Only "2" selects the CSV screen, and only when CSV search is allowed; everything else starts
    // on the plot screen.
    const std::string start = m_session.config().get("kelvane/ClientEnvConfig", "StartWindow");
    const int screen = m_session.csvSearchAllowed() && start == "2" ? kCsvSearchScreen : kPlotScreen;
    m_document->ChangeScreen(screen, 0);
    // Notifications start after the first screen has been chosen.
    m_mainPane->StartNotifications();
}

void CMainFrame::OnScreenChanged_(int screen, int page) {
    m_navigation->SetActive(screen);
    m_actionBar->ShowButtonsFor(screen);
    m_menu->ScreenShown(screen);
    // Only the settings screen passes its page on; other screens ignore the page.
    if (screen == kSettingsScreen) m_settingsList->SelectPage(page);
}

void CMainFrame::OnDeviceState_() {
    m_session.RunGuarded([this] {
        CDlgDeviceState dialog(m_session, this);
        // The dialog opens only when Fill succeeds; the guard surrounds both filling and showing.
        if (dialog.Fill()) dialog.exec();
    });
}

void CMainFrame::OnPrinterRestart_() {
    m_mainPane->RunListAction([this](CJobScreen& screen) {
        CDlgPrinterRestart dialog(m_session, this);
        if (!dialog.Fill()) return;
        dialog.exec();
        // The job list is updated only when the dialog reports that a printer was restarted.
        if (dialog.restarted()) screen.Update(true);
    });
}

void CMainFrame::CloseWithoutAsking() {
    // Cleared before close() so that closeEvent skips the question.
    m_askOnClose = false;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_askOnClose &&
        !askYesNo(std::string(twplatform::kMessageCaption) + " を終了します。\nよろしいですか？")) {
        // Ignoring the event keeps the window open and skips the timer stop and the save below.
        event->ignore();
        return;
    }
    // Timers are stopped before the layouts are kept and the configuration is saved, so the saved
    // state is final.
    m_mainPane->StopTimers();
    m_mainPane->KeepLayouts();
    m_session.config().Save("CMainFrame::OnClose()");
    event->accept();
}

}  // namespace client
