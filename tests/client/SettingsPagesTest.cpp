// The settings pages of the shell and of the log: client environment (7), log filter (8)
// and password change (9): their checks, what they store, and what follows.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "ClientHarness.h"
#include "JobFixture.h"
#include "jobcore/CPasswd.h"
#include "shell/CMainFrame.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXView.h"
#include "shell/CResultView.h"
#include "shell/CInputView.h"
#include "shell/ClientSession.h"
#include "shell/Screens.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"
#include "widgets/TextChecks.h"

using namespace client;
using client_test::MessageBoxRecorder;
using tarnwick_test::DemoServer;

namespace {

// Reaches a settings page the way a user does: the settings button on the navigation bar, then the
// page's entry in the settings list. The returned reference is whatever the main pane shows
// afterwards, so the frame must already be up and signed in.
QWidget& openPage(const CMainFrame& frame, int page) {
    QTest::mouseClick(frame.navigationBar()->button(kSettingsScreen), Qt::LeftButton);
    QTest::mouseClick(frame.settingsList()->button(page), Qt::LeftButton);
    return *frame.mainPane()->currentContent();
}

// Replaces a field's text by typing, as a person would: keys for ASCII, the input
// method's committed text for anything else (Japanese, full-width spaces).
void type(QWidget& page, const char* field, const QString& text) {
    auto* widget = page.findChild<QWidget*>(field);
    // QVERIFY returns only from this helper, so a missing field marks the test failed and the
    // caller carries on.
    QVERIFY(widget != nullptr);
    QWidget* target = widget;
    // An editable combo box takes its text through its own line edit, so focus and keys go there
    // instead of to the box.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) target = combo->lineEdit();
    target->setFocus();
    // Select-all then Backspace empties the field first, so the new text replaces the old one. An
    // empty text just leaves the field cleared, since the loop below counts it as ASCII and types
    // nothing.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(target, text);
        return;
    }
    // Key clicks cannot carry such characters, so the text arrives as a committed input-method
    // string, sent to the focus proxy when the widget has one.
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(target->focusProxy() ? target->focusProxy() : target, &input);
}

// Clicks the named push button so the page's handler runs as on a real click.
void press(QWidget& page, const char* button) { QTest::mouseClick(page.findChild<QPushButton*>(button), Qt::LeftButton); }

// Gives the object name of the window's focused widget, or of its nearest named ancestor. It is
// empty when nothing has focus or no ancestor carries a name.
QString focused(QWidget& page) {
    QWidget* focus = page.window()->focusWidget();
    // A spin box's or combo box's line edit stands for the box.
    while (focus != nullptr && focus->objectName().isEmpty()) focus = focus->parentWidget();
    return focus ? focus->objectName() : QString();
}

}  // namespace

// Each slot signs in afresh through the shared app. init and cleanup run around every test
// function, so stored settings and the open frame do not pass from one test into the next.
class SettingsPagesTest : public QObject {
    Q_OBJECT
public:
    // Only a reference is kept, so the app must outlive this object.
    explicit SettingsPagesTest(CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    // Rewrites the client configuration against the shared demo server before each test. This
    // undoes any server name or environment values that an earlier test stored.
    void init() { client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port()); }
    void cleanup() { m_app.ExitInstance(); }

    void environmentShowsWhatIsStored() {
        MessageBoxRecorder boxes;
        // The extra XML fragment supplies the environment values the page must show when it opens.
        client_test::writeClientConfig("127.0.0.1", DemoServer::shared().port(),
                                       "<ClientEnvConfig StartWindow=\"2\" HaihuPatternFlag=\"1\" UpdateCycle=\"0\"/>");
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QWidget& page = openPage(*m_app.mainFrame(), kClientEnvPage);
        QVERIFY(page.findChild<QRadioButton*>("startCsvRadio")->isChecked());
        QVERIFY(page.findChild<QRadioButton*>("patternHideRadio")->isChecked());
        // The fragment sets no paper-size value, and the page then shows the fetch option;
        // choosing the skip option stores GetPaperSize="1", as the storing test checks.
        QVERIFY(page.findChild<QRadioButton*>("paperSizeGetRadio")->isChecked());
        // A stored cycle of 0 appears on the page as 30.
        QCOMPARE(page.findChild<QSpinBox*>("updateCycleSpin")->value(), 30);
    }

    // Each row gives the server and cycle texts to type, the single message expected, and the
    // object name that must hold focus afterwards.
    void environmentChecks_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no server") << "" << "30" << "サーバー名を入力してください。" << "serverNameEdit";
        // A half-width space followed by a full-width one, so this text goes in through the input
        // method rather than as keys.
        QTest::newRow("spaces only") << " 　" << "30" << "半角・全角スペースのみは入力できません。" << "serverNameEdit";
        QTest::newRow("no cycle") << "127.0.0.1" << "" << "情報更新周期を入力してください" << "updateCycleSpin";
        QTest::newRow("forbidden") << "srv'1" << "30" << QString::fromUtf8(kForbiddenCharacterMessage)
                                   << "serverNameEdit";
        // 9 is just below the range of 10 to 999 that the message names.
        QTest::newRow("cycle too short") << "127.0.0.1" << "9"
                                         << "10 から 999 までの整数を半角数値で入力してください。" << "updateCycleSpin";
    }
    void environmentChecks() {
        QFETCH(QString, server);
        QFETCH(QString, cycle);
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QWidget& page = openPage(*m_app.mainFrame(), kClientEnvPage);
        type(page, "serverNameEdit", server);
        type(page, "updateCycleSpin", cycle);
        // Snapshot of the file before the press, so the last comparison proves that a refused
        // registration writes nothing.
        const std::string before = tarnwick_test::readFile(client_test::configPath());
        press(page, "registerButton");
        QFETCH(QString, message);
        // Exactly one box with exactly this text; a second message, or none at all, fails the
        // comparison.
        QCOMPARE(boxes.texts(), std::vector<std::string>({message.toStdString()}));
        // QTEST compares against the row's focus column, so the cursor is put back in the field
        // the message is about.
        QTEST(focused(page), "focus");
        QCOMPARE(tarnwick_test::readFile(client_test::configPath()), before);
    }

    void environmentIsStoredAndAnotherServerEndsTheClient() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        CMainFrame& frame = *m_app.mainFrame();
        QWidget& page = openPage(frame, kClientEnvPage);
        // The CSV start window, the hidden pattern and the skipped paper size are stored as
        // StartWindow 2, HaihuPatternFlag 1 and GetPaperSize 1, as the loop below checks.
        QTest::mouseClick(page.findChild<QRadioButton*>("startCsvRadio"), Qt::LeftButton);
        QTest::mouseClick(page.findChild<QRadioButton*>("patternHideRadio"), Qt::LeftButton);
        QTest::mouseClick(page.findChild<QRadioButton*>("paperSizeSkipRadio"), Qt::LeftButton);
        type(page, "updateCycleSpin", "20");
        press(page, "registerButton");
        // With the server name untouched, registration only confirms and the frame stays open.
        QCOMPARE(boxes.texts(), std::vector<std::string>({"変更が完了しました。"}));
        QVERIFY(frame.isVisible());
        const std::string stored = tarnwick_test::readFile(client_test::configPath());
        for (const char* expected : {"StartWindow=\"2\"", "HaihuPatternFlag=\"1\"", "GetPaperSize=\"1\"",
                                     "UpdateCycle=\"20\""}) {
            QVERIFY2(stored.find(expected) != std::string::npos, expected);
        }

        // Clear the recorded boxes so the second registration is judged on its own messages.
        boxes.clear();
        type(page, "serverNameEdit", "localhost");
        press(page, "registerButton");
        QCOMPARE(boxes.texts(),
                 std::vector<std::string>({"変更が完了しました。\nサーバー名が変更されましたので、\nTarnwickクライアント"
                                           "を終了します。\n終了後、再度Tarnwickクライアントを起動をしてください。"}));
        QVERIFY(!frame.isVisible());
        QVERIFY(tarnwick_test::readFile(client_test::configPath()).find("name=\"localhost\"") != std::string::npos);
    }

    // Seven text fields times two rows, plus two count rows, make 16 rows. Each tag joins the
    // field name and the case, so no two rows share a tag.
    void filterChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString forbidden = QString::fromUtf8(kForbiddenCharacterMessage);
        for (const char* field : {"printNoEdit", "printGroupCombo", "printUserCombo", "fileNameEdit", "printTypeCombo",
                                  "userGroupCombo", "zumenNoEdit"}) {
            QTest::newRow((std::string(field) + " spaces").c_str())
                << field << "　" << "半角・全角スペースのみは入力できません。";
            QTest::newRow((std::string(field) + " forbidden").c_str()) << field << "a>b" << forbidden;
        }
        // Zero and a non-numeric word are both refused with the same message.
        QTest::newRow("count zero") << "maxCountEdit" << "0" << "ブランク、もしくは1以上の整数を入力してください。";
        QTest::newRow("count text") << "maxCountEdit" << "many" << "ブランク、もしくは1以上の整数を入力してください。";
    }
    void filterChecks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        MessageBoxRecorder boxes;
        // The log filter page is opened as admin.
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        QWidget& page = openPage(*m_app.mainFrame(), kLogFilterPage);
        // The field column doubles as the expected focus, since each refusal puts the cursor back
        // in the field that was wrong.
        type(page, field.toUtf8().constData(), text);
        press(page, "okButton");
        QFETCH(QString, message);
        QCOMPARE(boxes.texts(), std::vector<std::string>({message.toStdString()}));
        QCOMPARE(focused(page), field);
    }

    void filterIsStoredAndCleared() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        QWidget& page = openPage(*m_app.mainFrame(), kLogFilterPage);
        auto* groups = page.findChild<QComboBox*>("printGroupCombo");
        // The group list is already filled when the page opens.
        QVERIFY(groups->findText("設計部") >= 0);
        auto* printers = page.findChild<QComboBox*>("printerCombo");
        const int plotterB = printers->findText("PLOTTER-B");
        // An index above 0 makes the reset to the first entry after Clear observable.
        QVERIFY(plotterB > 0);
        printers->setCurrentIndex(plotterB);
        type(page, "printNoEdit", "K00*");
        type(page, "maxCountEdit", "25");
        auto* fromCheck = page.findChild<QCheckBox*>("dateFromCheck");
        fromCheck->setFocus();
        // Space on the focused check box ticks it, as a keyboard user would.
        QTest::keyClick(fromCheck, Qt::Key_Space);
        press(page, "okButton");
        QCOMPARE(boxes.texts(), std::vector<std::string>({"変更が完了しました。"}));
        const ClientConfiguration& config = m_app.session()->config();
        // The filter goes into the session's configuration under the search-filter section, and
        // into the file as checked further down.
        QCOMPARE(config.get("kelvane/SearchFilter", "PrintNo"), std::string("K00*"));
        QCOMPARE(config.get("kelvane/SearchFilter", "MaxCnt"), std::string("25"));
        // The printer is stored as the item's data, not as its shown text.
        QCOMPARE(config.get("kelvane/SearchFilter", "Printer"), printers->currentData().toString().toStdString());
        // Ticking the from-date check stores today's date in yyyy/MM/dd form.
        QCOMPARE(QString::fromStdString(config.get("kelvane/SearchFilter", "PrintDateFrom")),
                 QDate::currentDate().toString("yyyy/MM/dd"));
        QVERIFY(tarnwick_test::readFile(client_test::configPath()).find("PrintNo=\"K00*\"") != std::string::npos);
        client_test::saveScreenshot(*m_app.mainFrame(), "screen5-page8-filled");

        // Clear empties the text fields, returns the printer list to its first entry and unticks
        // the date check.
        press(page, "clearButton");
        QVERIFY(page.findChild<QLineEdit*>("printNoEdit")->text().isEmpty());
        QCOMPARE(printers->currentIndex(), 0);
        QVERIFY(!page.findChild<QCheckBox*>("dateFromCheck")->isChecked());
    }

    // Each row's fields are typed in order (old, new, repeat); the message and the focus show
    // which check refused it.
    void passwordChecks_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no old") << "" << "n" << "n" << "古いパスワードを入力してください。" << "oldPasswordEdit";
        QTest::newRow("no new") << "pass1" << "" << "n" << "新しいパスワードを入力してください。" << "newPasswordEdit";
        QTest::newRow("no repeat") << "pass1" << "n" << "" << "パスワード再入力を入力してください。"
                                   << "repeatPasswordEdit";
        QTest::newRow("old spaces") << "  " << "n" << "n" << "半角・全角スペースのみは入力できません。"
                                    << "oldPasswordEdit";
        QTest::newRow("repeat spaces") << "pass1" << "n" << " " << "半角・全角スペースのみは入力できません。"
                                       << "repeatPasswordEdit";
        // Both new texts are filled but differ, and the cursor goes back to the new-password
        // field, not to the repeat one.
        QTest::newRow("mismatch") << "pass1" << "n1" << "n2" << "パスワードが一致しません。" << "newPasswordEdit";
        QTest::newRow("old forbidden") << "pa<s" << "n" << "n" << QString::fromUtf8(kForbiddenCharacterMessage)
                                       << "oldPasswordEdit";
        QTest::newRow("new forbidden") << "pass1" << "n\"" << "n\"" << QString::fromUtf8(kForbiddenCharacterMessage)
                                       << "newPasswordEdit";
        // A leading hyphen is refused; the message names the slash as well.
        QTest::newRow("option-like") << "pass1" << "-n" << "-n" << "先頭文字に/-を使用することはできません。"
                                     << "newPasswordEdit";
        // The first character is ASCII but the rest are double-byte, so the whole text goes in
        // through the input method.
        QTest::newRow("double-byte") << "pass1" << "nパス" << "nパス"
                                     << "パスワードとして使用できる文字種は、半角英数字記号のみです。" << "newPasswordEdit";
        // Only this row passes every local check, so its refusal is the answer to a wrong old
        // password.
        QTest::newRow("old wrong") << "wrong" << "n" << "n" << "古いパスワードが間違っています。" << "oldPasswordEdit";
    }
    void passwordChecks() {
        MessageBoxRecorder boxes;
        // Signing in as user1 with pass1 makes "pass1" the correct old password in the rows that
        // must get past that check.
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QWidget& page = openPage(*m_app.mainFrame(), kPasswordPage);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeat);
        type(page, "oldPasswordEdit", oldPassword);
        type(page, "newPasswordEdit", newPassword);
        type(page, "repeatPasswordEdit", repeat);
        press(page, "registerButton");
        QFETCH(QString, message);
        QCOMPARE(boxes.texts(), std::vector<std::string>({message.toStdString()}));
        QTEST(focused(page), "focus");
    }

    void passwordChangeStoresTheNewOne() {
        // A private server keeps user1's changed password away from the shared server the other
        // tests sign in to. The next line points the configuration at it instead of at the one
        // init wrote.
        DemoServer server;
        client_test::writeClientConfig("127.0.0.1", server.port());
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        QWidget& page = openPage(*m_app.mainFrame(), kPasswordPage);
        type(page, "oldPasswordEdit", "pass1");
        type(page, "newPasswordEdit", "N3w-pass");
        type(page, "repeatPasswordEdit", "N3w-pass");
        press(page, "registerButton");
        QCOMPARE(boxes.texts(), std::vector<std::string>({"変更が完了しました。"}));
        // The session now holds the new password, and the page empties its fields after success.
        QCOMPARE(m_app.session()->identity().password, std::string("N3w-pass"));
        QVERIFY(page.findChild<QLineEdit*>("oldPasswordEdit")->text().isEmpty());
        // Ending the app here lets both sign-ins below start from scratch against the same private
        // server.
        m_app.ExitInstance();

        boxes.clear();
        // The old password is refused and the new one accepted, so the change was stored on the
        // server and not only in the session.
        QVERIFY(!client_test::startSignedIn(m_app, "user1", "pass1"));
        QVERIFY(client_test::startSignedIn(m_app, "user1", "N3w-pass"));
    }

private:
    CNUXApp& m_app;
};

CLIENT_TEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
