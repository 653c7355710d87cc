// Start-up of the client against the real server: hand-over mode, the login dialog and
// its checks, the server dialog, the version check, the configuration file.

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "ClientHarness.h"
#include "LoopbackProxy.h"
#include "dav/GfxEncoding.h"
#include "jobcore/CFileSize.h"
#include "shell/CDlgConnectServer.h"
#include "shell/CDlgLogin.h"
#include "shell/CInputView.h"
#include "shell/CMainFrame.h"
#include "shell/CNUXDoc.h"
#include "shell/CNUXApp.h"
#include "shell/ClientSession.h"
#include "shell/MainMenu.h"
#include "shell/Screens.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"
#include "twplatform/ProgramFolder.h"
#include "widgets/TextChecks.h"

using namespace client;
using client_test::MessageBoxRecorder;
using client_test::whenModal;
using tarnwick_test::DemoServer;

namespace {

// The wrong-password text, compared by both the login-dialog test and the hand-over refusal test.
constexpr const char* kWrongPasswordText = "ユーザー名またはパスワードが正しくありません。";

// Types into the login dialog and presses OK.
void submit(CDlgLogin& dialog, const QString& user, const QString& password) {
    // setText fills the fields without keystrokes, so focus stays where the dialog last put it
    // until OK is clicked.
    client_test::find<QLineEdit>(dialog, "userEdit")->setText(user);
    client_test::find<QLineEdit>(dialog, "passwordEdit")->setText(password);
    QTest::mouseClick(client_test::find<QPushButton>(dialog, "okButton"), Qt::LeftButton);
}

// Name of the widget the dialog last gave focus to; empty when none has it.
QString focusName(QWidget& dialog) { return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(); }

}  // namespace

// Each test starts the app itself, often after setting up a handler for a modal dialog. cleanup
// ends the app after every test, so a failed start and a full one both leave nothing running.
class StartupTest : public QObject {
    Q_OBJECT
public:
    explicit StartupTest(CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    void init() {
        // The version file and the configuration are both rewritten before each test, so version
        // and server values written by one test never reach the next.
        client_test::writeClientVersion("");
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port());
    }
    void cleanup() { m_app.ExitInstance(); }

    void handOverStartSignsInWithoutTheDialog() {
        MessageBoxRecorder boxes;
        // Start mode 1 and the two list names below show a hand-over start. No login dialog
        // handler is set, and no box is recorded, as the end of the test checks.
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        const ClientSession& session = *m_app.session();
        QCOMPARE(session.startMode(), 1);
        QCOMPARE(session.handOver().distributionList, std::string("dis.xml"));
        QCOMPARE(session.handOver().drawingList, std::string("drw.xml"));
        QCOMPARE(session.identity().displayName, std::string("管理者"));
        QCOMPARE(session.identity().departmentName, std::string("設計部"));
        QCOMPARE(session.identity().password, std::string("admin"));
        QVERIFY(session.identity().isAdministrator());
        QCOMPARE(session.cooperationMode(), std::string(kOtherMode));
        QVERIFY(session.csvSearchAllowed());
        // Two conversion-table entries arrive during start; a server without them stops the start,
        // as the last test shows.
        QCOMPARE(session.conversionTable().size(), std::size_t(2));
        QCOMPARE(session.config().get("kelvane/login", "user"), std::string("admin"));
        QCOMPARE(CFileSize::IsEnableFreeSize(), 1);  // the demo's base printer has free sizes

        CMainFrame* frame = m_app.mainFrame();
        QVERIFY(frame->isVisible());
        // Title, size and bar height of the main frame as first shown; the document opens on the
        // plot screen.
        QCOMPARE(frame->windowTitle(), QStringLiteral("QUILLONTarnwick Client"));
        QCOMPARE(frame->size(), QSize(960, 700));
        QCOMPARE(frame->navigationBar()->height(), 44);
        QCOMPARE(frame->document().screen(), int(kPlotScreen));
        QVERIFY(boxes.boxes().empty());
    }

    void newUserAndDepartmentReplaceTheSignedInUsers() {
        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port(),
                                       "<ClientEnvConfig StartWindow=\"2\"/>");
        // /NEWUSER and /NEWDEPT replace admin with user1 in department 品質保証部, while the signed-in
        // user stays admin.
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin",
                                           {"/NEWUSER", "user1", "/NEWDEPT", "品質保証部", "/s"}));
        const ClientSession& session = *m_app.session();
        QCOMPARE(session.signedInUser(), std::string("admin"));
        QCOMPARE(session.loginUser(), std::string("user1"));
        QCOMPARE(session.identity().displayName, std::string("一般ユーザー1"));
        QVERIFY(!session.identity().isAdministrator());
        QCOMPARE(session.identity().departmentName, std::string("品質保証部"));
        // user1 may not search CSV lists, so that screen's button is hidden and its menu action
        // disabled.
        QVERIFY(!session.csvSearchAllowed());
        CMainFrame* frame = m_app.mainFrame();
        QVERIFY(!frame->navigationBar()->button(kCsvSearchScreen)->isVisible());
        QVERIFY(!frame->menu().screenAction(kCsvSearchScreen)->isEnabled());
        QCOMPARE(frame->document().screen(), int(kPlotScreen));  // StartWindow 2 needs CSV search
    }

    void fourOfTheFiveOptionsStartNormally() {
        MessageBoxRecorder boxes;
        QString title;
        // The handler must be set up before InitInstance, because the login dialog is modal and
        // only this callback can act while it is open. shown is read once the start returns.
        const auto shown = whenModal<CDlgLogin>([&](CDlgLogin& dialog) {
            title = dialog.windowTitle();
            submit(dialog, "user1", "pass1");
        });
        // Four of the five hand-over options are given, with no password, so the start falls back
        // to the login dialog. The result is mode 0, no list names, and the dialog's user1 rather
        // than the /USR admin.
        QVERIFY(m_app.InitInstance({"/DIS", "d", "/DRW", "w", "/DEP", "p", "/USR", "admin"}));
        QVERIFY(*shown);
        QCOMPARE(title, QStringLiteral("ログイン"));
        QCOMPARE(m_app.session()->startMode(), 0);
        QVERIFY(m_app.session()->handOver().distributionList.empty());
        QCOMPARE(m_app.session()->identity().displayName, std::string("一般ユーザー1"));
    }

    void loginDialogChecksEachFieldWhereTheMistakeIs() {
        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port());
        QStringList seen;
        const auto shown = whenModal<CDlgLogin>([&](CDlgLogin& dialog) {
            // Each attempt clears the boxes, submits, and records the last message with the
            // focused field, joined by " -> ". An attempt with no box gives an empty message
            // before the arrow.
            const auto attempt = [&](const QString& user, const QString& password) {
                boxes.clear();
                submit(dialog, user, password);
                const QString box = boxes.boxes().empty() ? QString()
                                                          : QString::fromStdString(boxes.boxes().back().text);
                seen << box + " -> " + focusName(dialog);
            };
            attempt("", "x");
            attempt("user1", "");
            attempt("us<er", "x");
            // Double-byte characters in the password are refused with the character-kind message.
            attempt("user1", "パス");
            attempt("user1", "wrong");
            // An unknown user gets the same answer as a wrong password, with focus again on the
            // password field.
            attempt("nobody", "wrong");
            // Valid credentials close the dialog so that InitInstance can return.
            submit(dialog, "user1", "pass1");
        });
        QVERIFY(m_app.InitInstance({}));
        QVERIFY(*shown);
        const QString forbidden = QString::fromUtf8(kForbiddenCharacterMessage);
        QCOMPARE(seen, QStringList({"ユーザー名を入力してください。 -> userEdit",
                                    "パスワードを入力してください。 -> passwordEdit", forbidden + " -> userEdit",
                                    "パスワードとして使用できる文字種は、半角英数字記号のみです。 -> passwordEdit",
                                    QString(kWrongPasswordText) + " -> passwordEdit",
                                    QString(kWrongPasswordText) + " -> passwordEdit"}));
        // The user who signed in is remembered in the login section of the configuration.
        QCOMPARE(m_app.session()->config().get("kelvane/login", "user"), std::string("user1"));
    }

    void aRefusalWithoutWrongPasswordFocusesTheUser() {
        MessageBoxRecorder boxes;
        // The proxy sits between the client and the demo server, so the line can be cut and
        // restored while the dialog is open.
        client_test::LoopbackProxy proxy(DemoServer::shared().port());
        client_test::writeClientConfig("127.0.0.1", proxy.port());
        QString focus;
        bool messageShown = false;
        const auto shown = whenModal<CDlgLogin>([&](CDlgLogin& dialog) {
            // With the line cut, the sign-in fails without a wrong-password reply. An error box is
            // shown and focus goes to the user field, not the password field.
            proxy.cut(true);
            submit(dialog, "user1", "pass1");
            focus = focusName(dialog);
            messageShown = !boxes.boxes().empty() && boxes.boxes().back().icon == twplatform::MessageIcon::Error;
            // Restoring the line before the second submit lets the start complete.
            proxy.cut(false);
            submit(dialog, "user1", "pass1");
        });
        QVERIFY(m_app.InitInstance({}));
        m_app.ExitInstance();  // while the line to the server is there
        QVERIFY(*shown);
        QVERIFY(messageShown);
        QCOMPARE(focus, QStringLiteral("userEdit"));
    }

    void cancelOnTheLoginDialogEndsTheStart() {
        MessageBoxRecorder boxes;
        QString remembered;
        const auto shown = whenModal<CDlgLogin>([&](CDlgLogin& dialog) {
            remembered = client_test::find<QLineEdit>(dialog, "userEdit")->text();
            QTest::mouseClick(client_test::find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        });
        // Written after the handler is set up but before the start. The last argument is the
        // remembered user, which the dialog must show in its user field.
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port(), {}, "user1");
        // Cancel makes InitInstance fail, and no main frame is created.
        QVERIFY(!m_app.InitInstance({}));
        QVERIFY(*shown);
        QCOMPARE(remembered, QStringLiteral("user1"));
        QVERIFY(m_app.mainFrame() == nullptr);
    }

    void handOverSignInRefusedEndsTheStart() {
        MessageBoxRecorder boxes;
        // No dialog handler is set, so the refused hand-over sign-in yields only the one
        // wrong-password box and a failed start.
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "wrong"));
        QCOMPARE(boxes.texts(), std::vector<std::string>({kWrongPasswordText}));
    }

    void anAbsentServerAsksForAnotherName() {
        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.2", DemoServer::shared().port());
        QString title;
        QString offered;
        const auto asked = whenModal<CDlgConnectServer>([&](CDlgConnectServer& dialog) {
            title = dialog.windowTitle();
            auto* name = client_test::find<QLineEdit>(dialog, "serverNameEdit");
            offered = name->text();
            name->setText("127.0.0.1");
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        QVERIFY(*asked);
        QCOMPARE(title, QStringLiteral("サーバー接続エラー"));
        QCOMPARE(offered, QStringLiteral("127.0.0.2"));
        QVERIFY(boxes.saw("サーバーとの接続に失敗しました。"));
        QCOMPARE(m_app.session()->server().host, std::string("127.0.0.1"));
        QVERIFY(tarnwick_test::readFile(client_test::configPath()).find("name=\"127.0.0.1\"") != std::string::npos);
    }

    void noServerNameAsksAtOnceAndCancelEnds() {
        MessageBoxRecorder boxes;
        // An empty server name opens the dialog at once. Only its two refusals are recorded, with
        // no connection-failure box before them.
        client_test::writeClientConfig("", DemoServer::shared().port());
        const auto asked = whenModal<CDlgConnectServer>([&](CDlgConnectServer& dialog) {
            dialog.accept();  // an empty name is refused
            client_test::find<QLineEdit>(dialog, "serverNameEdit")->setText("srv\"1");
            dialog.accept();  // so is a name with forbidden characters
            // Rejecting the dialog ends the start.
            dialog.reject();
        });
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "admin"));
        QVERIFY(*asked);
        QCOMPARE(boxes.texts(), std::vector<std::string>({"サーバー名を入力してください。",
                                                          client::kForbiddenCharacterMessage}));
    }

    void versionsMustMatch_data() {
        QTest::addColumn<QString>("clientVersion");
        QTest::addColumn<bool>("starts");
        // The first three characters of the server's version plus ".99": for a server at 3.2.1 the
        // client claims 3.2.99 and still starts, while 9.9.0 does not.
        QTest::newRow("same line") << QString(TARNWICK_VERSION).left(3) + ".99" << true;
        QTest::newRow("other line") << "9.9.0" << false;
    }
    void versionsMustMatch() {
        QFETCH(QString, clientVersion);
        QFETCH(bool, starts);
        MessageBoxRecorder boxes;
        client_test::writeClientVersion(clientVersion.toStdString());
        QCOMPARE(client_test::startSignedIn(m_app, "admin", "admin"), starts);
        if (!starts) {
            // A single error box naming both versions.
            QCOMPARE(boxes.boxes().size(), std::size_t(1));
            QCOMPARE(boxes.boxes().front().icon, twplatform::MessageIcon::Error);
            // The version macro is pasted into the literal at compile time, so the expected text
            // follows the build's version.
            QVERIFY(boxes.texts().front().find("クライアントバージョン ver9.9.0\nサーバーバージョン ver" TARNWICK_VERSION) !=
                    std::string::npos);
        }
    }

    void aBrokenConfigurationIsSetAsideAndReplaced() {
        MessageBoxRecorder boxes;
        // A truncated file that cannot be parsed.
        tarnwick_test::writeFile(client_test::configPath(), "<kelvane><server name=");
        // The replacement file names no server, so the server dialog comes up; rejecting it ends
        // the start.
        const auto asked = whenModal<CDlgConnectServer>([](CDlgConnectServer& dialog) { dialog.reject(); });
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "admin"));
        QVERIFY(*asked);  // the repaired file names no server
        // The unreadable original is kept beside the configuration, byte for byte, with the suffix
        // .000.
        QCOMPARE(tarnwick_test::readFile(client_test::configPath().string() + ".000"),
                 std::string("<kelvane><server name="));
        // Removed so that a later run does not find an earlier copy there.
        std::filesystem::remove(client_test::configPath().string() + ".000");
    }

    void anUnusableConfigurationEndsTheStart() {
        MessageBoxRecorder boxes;
        std::filesystem::remove(client_test::configPath());
        // A directory at the configuration's path can be neither read nor replaced, so the start
        // fails with the environment-file message.
        std::filesystem::create_directories(client_test::configPath());
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "admin"));
        // Removed before the check, so a failing QVERIFY still leaves the path free for later
        // tests.
        std::filesystem::remove(client_test::configPath());
        QVERIFY(boxes.saw("クライアント環境ファイル(kelvane.xml)が正しくありません。"));
    }

    void aNewUserStartsFromTheInstalledConfiguration() {
        MessageBoxRecorder boxes;
        std::filesystem::remove(client_test::configPath());
        const std::filesystem::path installed = client_test::clientHome() / "installed";
        // Written as CP932 bytes to match its Shift_JIS declaration.
        tarnwick_test::writeFile(installed / "TarnwickClient.xml",
                                 dav::utf8ToCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server "
                                                  "name=\"127.0.0.1\" port=\"" +
                                                  std::to_string(DemoServer::shared().port()) +
                                                  "\"/><Log Level=\"4\"/></kelvane>\n"));
        // With no user configuration present, the start must create one from the program folder's
        // file; pointing the folder here supplies this file.
        m_app.setProgramFolder(installed);
        const bool started = client_test::startSignedIn(m_app, "user1", "pass1");
        // The program folder is restored before the checks, so a failed check does not leave it
        // pointing at the test folder.
        m_app.setProgramFolder(twplatform::programFolder());
        QVERIFY(started);
        QVERIFY(std::filesystem::exists(client_test::configPath()));
    }

    void aServerWithoutConversionTableEndsTheStartSilently() {
        MessageBoxRecorder boxes;
        // The server's data is edited before it starts, emptying the conversion-table element.
        DemoServer server([](const std::filesystem::path& data) {
            const std::filesystem::path file = data / "server.xml";
            std::string text = tarnwick_test::readFile(file);
            const std::size_t from = text.find("<ConvertToTiff>");
            const std::size_t to = text.find("</ConvertToTiff>");
            QVERIFY(from != std::string::npos && to != std::string::npos);
            // The span runs from the opening tag to the end of the closing one. With the opening
            // tag at 100 and the closing tag at 150, 150 - 100 + 16 = 66 characters are replaced
            // by the empty element.
            text.replace(from, to - from + std::strlen("</ConvertToTiff>"), "<ConvertToTiff/>");
            tarnwick_test::writeFile(file, text);
        });
        client_test::writeClientConfig("127.0.0.1", server.port());
        QVERIFY(!client_test::startSignedIn(m_app, "admin", "admin"));
        // The start fails without any message box.
        QVERIFY(boxes.boxes().empty());
    }

private:
    CNUXApp& m_app;
};

CLIENT_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
