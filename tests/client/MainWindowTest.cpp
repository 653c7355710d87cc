// The main window: its panes and colours, screen switching from the navigation bar, the
// settings list and the menu, the menu's rules by role, help, about, device state, closing.
// Saves a picture of every main screen.

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "ClientHarness.h"
#include "dav/GfxException.h"
#include "shell/QtMessageBoxHandler.h"
#include "widgets/Messages.h"
#include "jobs/CDlgDeviceState.h"
#include "shell/CAboutDlg.h"
#include "shell/CInputView.h"
#include "shell/CMainFrame.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXDoc.h"
#include "shell/CNUXView.h"
#include "shell/CResultView.h"
#include "shell/ClientSession.h"
#include "shell/MainMenu.h"
#include "shell/Screens.h"
#include "support/DemoServer.h"
#include "twplatform/ProgramFolder.h"
#include "widgets/TextTableModel.h"

using namespace client;
using client_test::MessageBoxRecorder;
using tarnwick_test::DemoServer;

namespace {

// An object whose event handler fails the way a server call can.
class FailingObject : public QObject {
public:
    explicit FailingObject(bool sessionLost) : m_sessionLost(sessionLost) {}
    // Only QEvent::User throws, so other events still reach QObject::event; the test expects the
    // application to catch what escapes and report it in a message box.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        if (m_sessionLost) throw GfxSocketException(10000, "セッションがありません。", __FILE__, __LINE__);
        throw GfxException(10000, "一覧の取得に失敗しました。", __FILE__, __LINE__);
    }

private:
    bool m_sessionLost;
};

// Tells screens apart by the objectName of whatever widget the main pane shows now.
QString contentName(const CMainFrame& frame) { return frame.mainPane()->currentContent()->objectName(); }

void clickNavigation(const CMainFrame& frame, int screen) {
    QTest::mouseClick(frame.navigationBar()->button(screen), Qt::LeftButton);
}

// Opens the settings screen first, since the settings list is visible only there.
void clickSettingsPage(const CMainFrame& frame, int page) {
    clickNavigation(frame, kSettingsScreen);
    QTest::mouseClick(frame.settingsList()->button(page), Qt::LeftButton);
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
public:
    explicit MainWindowTest(CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    void init() { client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port()); }
    void cleanup() {
        m_app.ExitInstance();
        m_app.setProgramFolder(twplatform::programFolder());
    }

    void menusAndSettingsFollowTheRole_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("enabledPages");
        // Administrators get all ten settings pages; a general user gets only pages 4, 5, 7, 8 and
        // 9.
        QTest::newRow("administrator") << "admin" << "admin" << "1 2 3 4 5 6 7 8 9 10";
        QTest::newRow("general user") << "user1" << "pass1" << "4 5 7 8 9";
    }
    void menusAndSettingsFollowTheRole() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, enabledPages);
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, user.toStdString(), password.toStdString()));
        CMainFrame& frame = *m_app.mainFrame();
        QStringList menuPages;
        QStringList listPages;
        for (int page = 1; page <= kSettingsPageCount; ++page) {
            // In the menu check, kLogFilterPage counts as enabled whatever its action says,
            // whereas the settings list must report it enabled itself; both joined lists must
            // equal the row's page string.
            if (page == kLogFilterPage || frame.menu().settingsAction(page)->isEnabled()) {
                menuPages << QString::number(page);
            }
            if (frame.settingsList()->IsPageEnabled(page)) listPages << QString::number(page);
        }
        QCOMPARE(menuPages.join(' '), enabledPages);
        QCOMPARE(listPages.join(' '), enabledPages);
        QCOMPARE(frame.findChild<QLabel*>("roleIndicator")->text(),
                 user == "admin" ? QStringLiteral("管理者") : QStringLiteral("一般"));
    }

    void screensSwitchFromTheBarsAndTheMenu() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        QCOMPARE(frame.mainPane()->palette().color(QPalette::Window), QColor(220, 220, 255));
        QCOMPARE(frame.navigationBar()->palette().color(QPalette::Window), QColor(Qt::white));

        const std::pair<int, const char*> screens[] = {{kPlotScreen, "plotScreen"},
                                                       {kCsvSearchScreen, "csvSearchScreen"},
                                                       {kJobScreen, "jobScreen"},
                                                       {kLogScreen, "logScreen"}};
        // For each main screen: the document and the visible content follow the click, the active
        // button takes the pane colour, and the settings list is hidden. Refresh is enabled only
        // on the job and log screens, pause is shown only on the job screen, export only on the
        // log screen.
        for (const auto& [screen, name] : screens) {
            clickNavigation(frame, screen);
            QCOMPARE(frame.document().screen(), screen);
            QCOMPARE(contentName(frame), QString(name));
            QCOMPARE(frame.navigationBar()->active(), screen);
            QVERIFY(frame.navigationBar()->button(screen)->styleSheet().contains("rgb(220, 220, 255)"));
            QVERIFY(!frame.settingsList()->isVisible());
            QCOMPARE(frame.menu().refreshAction()->isEnabled(), screen == kJobScreen || screen == kLogScreen);
            QCOMPARE(frame.findChild<QPushButton*>("pauseButton")->isVisible(), screen == kJobScreen);
            QCOMPARE(frame.findChild<QPushButton*>("exportButton")->isVisible(), screen == kLogScreen);
            client_test::saveScreenshot(frame, "screen" + std::to_string(screen) + "-" + name);
        }
        // Every settings page, reached by click, must become the document's page and check its own
        // button in the visible list.
        for (int page = 1; page <= kSettingsPageCount; ++page) {
            clickSettingsPage(frame, page);
            QCOMPARE(frame.document().page(), page);
            QVERIFY(frame.settingsList()->isVisible());
            QVERIFY(frame.settingsList()->button(page)->isChecked());
            client_test::saveScreenshot(frame, "screen5-page" + std::to_string(page));
        }
        // Menu actions must reach the same places: a settings action also switches to the settings
        // screen and checks that page's button.
        frame.menu().screenAction(kLogScreen)->trigger();
        QCOMPARE(contentName(frame), QStringLiteral("logScreen"));
        frame.menu().settingsAction(kClientEnvPage)->trigger();
        QCOMPARE(frame.document().screen(), int(kSettingsScreen));
        QCOMPARE(contentName(frame), QStringLiteral("CDlgEnvOption"));
        QVERIFY(frame.settingsList()->button(kClientEnvPage)->isChecked());
        clickNavigation(frame, kPlotScreen);
        clickNavigation(frame, kSettingsScreen);  // keeps the page chosen before
        QCOMPARE(frame.document().page(), int(kClientEnvPage));
        QVERIFY(boxes.boxes().empty());
    }

    void theFirstScreenFollowsTheSettings() {
        MessageBoxRecorder boxes;
        // The test expects StartWindow 2 to open the CSV search screen first.
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port(),
                                       "<ClientEnvConfig StartWindow=\"2\"/>");
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QCOMPARE(m_app.mainFrame()->document().screen(), int(kCsvSearchScreen));
        QCOMPARE(m_app.mainFrame()->navigationBar()->active(), int(kCsvSearchScreen));
    }

    void closingAsksFirst() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        CMainFrame& frame = *m_app.mainFrame();
        // The answer applies to the next box only; after No the frame must stay visible, and the
        // exit action must then close it.
        boxes.answerNext(twplatform::MessageResult::No);
        frame.close();
        QVERIFY(frame.isVisible());
        QCOMPARE(boxes.texts(), std::vector<std::string>({"QUILLONTarnwick Client を終了します。\nよろしいですか？"}));
        QCOMPARE(boxes.boxes().front().icon, twplatform::MessageIcon::Question);
        QCOMPARE(boxes.boxes().front().buttons, twplatform::MessageButtons::YesNo);
        frame.findChild<QAction*>("actionExit")->trigger();
        QVERIFY(!frame.isVisible());
    }

    void helpWithoutTheManualSaysWhereItLooked() {
        MessageBoxRecorder boxes;
        // Points the program folder at a place with no manual; the box must name the exact
        // MANUAL.PDF path tried, and cleanup restores the real folder.
        m_app.setProgramFolder(client_test::clientHome() / "program");
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        m_app.mainFrame()->findChild<QAction*>("actionHelp")->trigger();
        const std::string manual = (client_test::clientHome() / "program" / "Manual" / "MANUAL.PDF").string();
        QCOMPARE(boxes.texts(), std::vector<std::string>({"指定された\n  " + manual + " \nに，アクセスできません."}));
    }

    void aboutShowsTheVersion() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QString shown;
        const auto ran = client_test::whenModal<CAboutDlg>([&](CAboutDlg& dialog) {
            shown = dialog.findChild<QLabel*>("versionLabel")->text();
            client_test::saveScreenshot(dialog, "about");
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        m_app.mainFrame()->findChild<QAction*>("actionAbout")->trigger();
        QVERIFY(*ran);
        // The label must read "Version " followed by TARNWICK_VERSION, pasted in at compile time.
        QCOMPARE(shown, QStringLiteral("Version " TARNWICK_VERSION));
    }

    void theDeviceStateListsEveryPrinter() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QStringList devices;
        const auto ran = client_test::whenModal<CDlgDeviceState>([&](CDlgDeviceState& dialog) {
            for (int row = 0; row < dialog.devices().rowCount(); ++row) devices << dialog.devices().row(row).cells.at(0);
            client_test::saveScreenshot(dialog, "device-state");
            dialog.accept();
        });
        QTest::mouseClick(m_app.mainFrame()->findChild<QPushButton*>("navDeviceStateButton"), Qt::LeftButton);
        QVERIFY(*ran);
        // PLOTTER-A is a hot folder the demo creates; PLOTTER-B is a CUPS queue, whose state is
        // whatever the machine's scheduler says (an error where none runs).
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.at(0), QStringLiteral("PLOTTER-A(待機中)"));
        QVERIFY2(devices.at(1).startsWith("PLOTTER-B("), qPrintable(devices.at(1)));
    }

    // Needs no sign-in. The Qt handler is installed only for this slot and then replaced by an
    // empty handler; Return presses the default button, which must be the No passed to ask, so the
    // answer comes back No.
    void messageBoxesShowCaptionIconAndDefaultButton() {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString defaultButton;
        const auto shown = client_test::whenModal<QMessageBox>([&](QMessageBox& box) {
            caption = box.windowTitle();
            text = box.text();
            icon = box.icon();
            defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
            client_test::saveScreenshot(box, "message-box");
            QTest::keyClick(&box, Qt::Key_Return);
        });
        client::installQtMessageBoxHandler();
        const twplatform::MessageResult answer =
            client::ask("全てのジョブを停止してもよろしいでしょうか？", twplatform::MessageButtons::YesNoCancel,
                        twplatform::MessageResult::No);
        twplatform::setMessageBoxHandler({});
        QVERIFY(*shown);
        QCOMPARE(answer, twplatform::MessageResult::No);
        QCOMPARE(caption, QStringLiteral("QUILLONTarnwick Client"));
        QCOMPARE(text, QStringLiteral("全てのジョブを停止してもよろしいでしょうか？"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(defaultButton, QStringLiteral("いいえ(&N)"));
    }

    // A plain GfxException must give one box with its own text and leave the window open; a
    // GfxSocketException must give the fatal communication box with the exception text on its last
    // line and hide the main window.
    void aFailureThatEscapesAnEventHandlerIsReported() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        FailingObject failing(false);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
        QCOMPARE(boxes.texts(), std::vector<std::string>({"一覧の取得に失敗しました。"}));
        QVERIFY(m_app.mainFrame()->isVisible());

        FailingObject lost(true);
        QCoreApplication::sendEvent(&lost, &event);
        QCOMPARE(boxes.texts().back(),
                 std::string("サーバーとの通信に失敗しました。\nQUILLONTarnwick Clientを強制終了します。\nセッションがありません。"));
        QVERIFY(!m_app.mainFrame()->isVisible());
    }

private:
    CNUXApp& m_app;
};

CLIENT_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
