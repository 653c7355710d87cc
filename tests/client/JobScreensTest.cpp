// The job and log screens against the real server: whose jobs each user sees, both
// views, the log filter, CSV export, the differential log update, completion and error
// notices, a server that goes away and comes back, a lost session, a 10,000-row list.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "ClientHarness.h"
#include "JobFixture.h"
#include "JobScreenDriver.h"
#include "LoopbackProxy.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobs/CDlgNotify.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXView.h"
#include "shell/ClientSession.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"

using namespace client;
using client_test::PlannedJob;
using client_test::MessageBoxRecorder;
using tarnwick_test::DemoServer;

namespace {

// Exact text of the only message box that aServerThatGoesAwayAndComesBack expects after refreshing
// over a cut line; the check is a vector equality, so the client's wording must match it character
// for character.
constexpr const char* kUpdateFailed = "ログ管理・ジョブ管理のリスト更新に失敗しました";

// Keeps only top-level CDlgNotify windows that have this objectName and are visible; closed or
// hidden notices are skipped, so a count of one means one notice on screen now, not one ever made.
std::vector<CDlgNotify*> notices(const char* name) {
    std::vector<CDlgNotify*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* notice = qobject_cast<CDlgNotify*>(widget);
        if (notice != nullptr && notice->objectName() == name && notice->isVisible()) found.push_back(notice);
    }
    return found;
}

// Closes every notice whatever its name or visibility, so a notice left over from one slot is
// never counted by the next.
void closeNotices() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CDlgNotify*>(widget) != nullptr) widget->close();
    }
}

}  // namespace

// Every slot signs in on the shared application object, and cleanup signs out again. The server
// and its four jobs are made once in initTestCase, and slots that add jobs (K0005, K0006, K0007)
// leave them on that server for the slots declared after them.
class JobScreensTest : public QObject {
    Q_OBJECT
public:
    explicit JobScreensTest(CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    // user1 gets K0001 (two files, left as added) and K0003 (three files, status 3); admin gets
    // K0002 (one file) and TEST0001 (one file, status 3); the assertions below expect the status-3
    // jobs only on the log screen and the others only on the job screen.
    void initTestCase() {
        m_server = std::make_unique<DemoServer>();
        m_jobs = std::make_unique<client_test::JobFixture>(m_server->port());
        m_jobs->add({"user1", "K", 1, "設計部", {"A-001.tif", "A-002.tif"}});
        m_jobs->add({"admin", "K", 2, "製造部", {"B-001.pdf"}});
        const auto printed = m_jobs->add({"user1", "K", 3, "品質保証部", {"C-001.tif", "C-002.tif", "C-003.tif"}});
        m_jobs->setStatus(printed.details, 3);
        const auto test = m_jobs->add({"admin", "TEST", 1, "設計部", {"D-001.tif"}});
        m_jobs->setStatus(test.details, 3);
    }
    // Rewritten before every slot because some slots write their own config (a one-second
    // UpdateCycle or a proxy port), which must not carry over to the next slot.
    void init() { client_test::writeClientConfig("127.0.0.1", m_server->port()); }
    // Notices are closed before ExitInstance so none outlives the session; any box raised
    // meanwhile goes to quiet, which is never checked.
    void cleanup() {
        MessageBoxRecorder quiet;
        closeNotices();
        m_app.ExitInstance();
    }

    // user1 must see only his own jobs: K0001's two files on the job screen (hence a count of 2)
    // and K0003's three on the log screen; admin's K0002 and TEST0001 must not appear.
    void aGeneralUserSeesHisOwnJobs() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        CHistoryListCtrl& jobs = client_test::showList(*m_app.mainFrame(), kJobScreen);
        // PlanID joins the header ID and the file name with a dash, e.g. kind K, number 1 and
        // A-001.tif give K0001-A-001.tif.
        QCOMPARE(client_test::column(jobs, "PlanID"),
                 std::vector<std::string>({"K0001-A-001.tif", "K0001-A-002.tif"}));
        QCOMPARE(client_test::column(jobs, "status"), std::vector<std::string>({"待機中", "待機中"}));
        QCOMPARE(m_app.mainFrame()->mainPane()->jobScreen()->findChild<QLabel*>("countLabel")->text(),
                 QStringLiteral("件数 2件"));
        CHistoryListCtrl& log = client_test::showList(*m_app.mainFrame(), kLogScreen);
        QCOMPARE(client_test::column(log, "headerID"), std::vector<std::string>({"K0003", "K0003", "K0003"}));
        QVERIFY(boxes.boxes().empty());
    }

    // admin sees every user's pending jobs; by file that is three rows (K0001's two files, K0002's
    // one), by department one row per job carrying its file count.
    void anAdministratorSeesEveryJobInBothViews() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        CHistoryListCtrl& jobs = client_test::showList(frame, kJobScreen);
        QCOMPARE(client_test::column(jobs, "headerID"), std::vector<std::string>({"K0001", "K0001", "K0002"}));
        client_test::saveScreenshot(frame, "screen3-jobs-by-file");
        // The department view regroups the same list control, so jobs is read again without being
        // fetched anew.
        QTest::mouseClick(frame.mainPane()->jobScreen()->findChild<QRadioButton*>("byDepartmentRadio"),
                          Qt::LeftButton);
        QCOMPARE(client_test::column(jobs, "headerID"), std::vector<std::string>({"K0001", "K0002"}));
        QCOMPARE(client_test::column(jobs, "FileCount"), std::vector<std::string>({"2", "1"}));
        QCOMPARE(client_test::column(jobs, "UserGroup"), std::vector<std::string>({"設計部", "製造部"}));
        client_test::saveScreenshot(frame, "screen3-jobs-by-department-set");

        CHistoryListCtrl& log = client_test::showList(frame, kLogScreen);
        QCOMPARE(client_test::column(log, "headerID"),
                 std::vector<std::string>({"TEST0001", "K0003", "K0003", "K0003"}));  // newest first
        // Only the first row's status is checked, the one for TEST0001.
        QCOMPARE(client_test::column(log, "status").front(), std::string("印刷完了"));
        client_test::saveScreenshot(frame, "screen4-log");
    }

    // Each call goes back through the settings screen and clears every field before typing, so
    // criteria from the previous call never stack; a null field leaves the filter fully cleared.
    // It returns the log's PlanID column.
    void theLogFilterNarrowsTheList() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        const auto filter = [&](const char* field, const QString& text) {
            QTest::mouseClick(frame.navigationBar()->button(kSettingsScreen), Qt::LeftButton);
            QTest::mouseClick(frame.settingsList()->button(kLogFilterPage), Qt::LeftButton);
            QWidget& page = *frame.mainPane()->currentContent();
            QTest::mouseClick(page.findChild<QPushButton*>("clearButton"), Qt::LeftButton);
            if (field != nullptr) QTest::keyClicks(page.findChild<QLineEdit*>(field), text);
            QTest::mouseClick(page.findChild<QPushButton*>("okButton"), Qt::LeftButton);
            return client_test::column(client_test::showList(frame, kLogScreen), "PlanID");
        };
        // "K*" keeps K0003's three files but not TEST0001; a cap of 2 cuts four rows to two; the
        // cleared filter brings back all four (K0005 is added only in a later slot).
        QCOMPARE(filter("printNoEdit", "K*").size(), std::size_t(3));
        QCOMPARE(filter("fileNameEdit", "*C-002*"), std::vector<std::string>({"K0003-C-002.tif"}));
        QCOMPARE(filter("printNoEdit", "TEST0001"), std::vector<std::string>({"TEST0001-D-001.tif"}));
        QCOMPARE(filter("maxCountEdit", "2").size(), std::size_t(2));
        QCOMPARE(filter(nullptr, {}).size(), std::size_t(4));
    }

    // Ctrl+A selects every log row; the exported file must then equal, field for field, the
    // model's header line and each row's text, from kJobKeyColumns onward, joined by commas.
    void theExportHoldsTheSelectedRowsAsListed() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        CHistoryListCtrl& log = client_test::showList(frame, kLogScreen);
        log.setFocus();
        QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
        const std::filesystem::path csv = client_test::clientHome() / "log.csv";
        // whenModal runs the lambda when a QFileDialog opens; saved is read after the export to
        // confirm it ran.
        const auto saved = client_test::whenModal<QFileDialog>([&](QFileDialog& dialog) {
            // Typed into the name field as a person would: selectFile() leaves the field alone
            // once the dialog has given it the focus, which happens at a moment of its choosing.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setText(QString::fromStdString(csv.string()));
            static_cast<QDialog&>(dialog).accept();
        });
        client_test::press(frame, "exportButton");
        QVERIFY(*saved);
        QCOMPARE(boxes.texts(), std::vector<std::string>({"CSV出力が完了しました"}));

        std::string expected;
        const JobListModel& model = log.listModel();
        // Row -1 builds the header line. Columns before kJobKeyColumns are left out, and every
        // kept column after the first gets a leading comma, e.g. with kJobKeyColumns 2, column 2
        // starts the line and column 3 adds ",".
        for (int row = -1; row < model.rowCount(); ++row) {
            for (int column = kJobKeyColumns; column < model.columnCount(); ++column) {
                if (column > kJobKeyColumns) expected += ',';
                expected += row < 0 ? model.headerData(column, Qt::Horizontal).toString().toStdString()
                                    : model.text(row, column);
            }
            expected += '\n';
        }
        // The file is read back as CP932 and turned into UTF-8 before the comparison.
        QCOMPARE(QString::fromStdString(dav::cp932ToUtf8Lenient(tarnwick_test::readFile(csv))),
                 QString::fromStdString(expected));
        // Also pins the first five headings, so the comparison can't pass just because the model's
        // headers changed along with the export.
        QVERIFY(expected.starts_with("出図番号,状態,出図種別,配布先部署,ファイル名,"));

        // boxes is cleared so the earlier completion box does not count; with no selection the
        // export must show only the no-selection box.
        boxes.clear();
        log.clearSelection();
        client_test::press(frame, "exportButton");
        QCOMPARE(boxes.texts(), std::vector<std::string>({"リストが選択されていません。"}));
    }

    // With UpdateCycle 1 the log's timer must pick up a job printed after the list was first
    // shown, with no manual refresh, within ten seconds, and put K0005 on top.
    void theLogTimerAddsWhatWasPrintedSince() {
        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.1", m_server->port(), "<ClientEnvConfig UpdateCycle=\"1\"/>");
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CHistoryListCtrl& log = client_test::showList(*m_app.mainFrame(), kLogScreen);
        // Taken after the first display, so exactly one new row is expected, from K0005's single
        // file.
        const int before = log.listModel().rowCount();
        const auto job = m_jobs->add({"admin", "K", 5, "設計部", {"E-001.tif"}});
        m_jobs->setStatus(job.details, 3);
        QTRY_COMPARE_WITH_TIMEOUT(log.listModel().rowCount(), before + 1, 10000);
        QCOMPARE(client_test::column(log, "headerID").front(), std::string("K0005"));
        QVERIFY(boxes.boxes().empty());
    }

    // Two of user1's jobs change while he is signed in: K0006 set to status 3 and K0007 to -1 with
    // an error text. Each must raise exactly one notice of its kind, and later timer cycles must
    // not raise them again.
    void finishedAndFailedJobsAreToldOnce() {
        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.1", m_server->port(), "<ClientEnvConfig UpdateCycle=\"1\"/>");
        QVERIFY(client_test::startSignedIn(m_app, "user1", "pass1"));
        const auto finished = m_jobs->add({"user1", "K", 6, "製造部", {"F-001.tif", "F-002.tif"}});
        m_jobs->setStatus(finished.details, 3);
        const auto failing = m_jobs->add({"user1", "K", 7, "設計部", {"G-001.tif"}});
        m_jobs->setStatus(failing.details, -1, "用紙切れ");

        QTRY_COMPARE_WITH_TIMEOUT(notices("completionNotice").size(), std::size_t(1), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(notices("errorNotice").size(), std::size_t(1), 10000);
        CDlgNotify* done = notices("completionNotice").front();
        QCOMPARE(done->windowTitle(), QStringLiteral("印刷完了"));
        QVERIFY(done->text().startsWith("印刷が完了しました。"));
        QVERIFY(done->text().contains(" 出図番号：K0006  部署：製造部"));
        CDlgNotify* failed = notices("errorNotice").front();
        QCOMPARE(failed->windowTitle(), QStringLiteral("印刷エラー"));
        QVERIFY(failed->text().contains("エラー：用紙切れ"));
        client_test::saveScreenshot(*done, "notice-completed");
        client_test::saveScreenshot(*failed, "notice-error");

        // Counts this slot's two jobs' detail rows still at SendFlag 0; none may remain once both
        // notices are on screen.
        const auto reported = m_jobs->query("select count(*) as Unreported from t_detail where SendFlag = 0 and "
                                            "(HeaderID = " + std::to_string(finished.header) + " or HeaderID = " +
                                            std::to_string(failing.header) + ")");
        QCOMPARE(reported.front().at("Unreported"), std::string("0"));
        // With UpdateCycle 1, 2.5 seconds covers about two more cycles.
        QTest::qWait(2500);  // two more cycles: nothing new to tell
        QCOMPARE(notices("completionNotice").size(), std::size_t(1));
        QCOMPARE(notices("errorNotice").size(), std::size_t(1));
    }

    // The client talks through the proxy. With the line cut, a refresh must raise only
    // kUpdateFailed and keep the old rows; once it is joined again, a refresh must succeed
    // silently because the server kept the session.
    void aServerThatGoesAwayAndComesBack() {
        MessageBoxRecorder boxes;
        client_test::LoopbackProxy proxy(m_server->port());
        client_test::writeClientConfig("127.0.0.1", proxy.port());
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        CHistoryListCtrl& jobs = client_test::showList(frame, kJobScreen);
        const std::vector<std::string> shown = client_test::column(jobs, "PlanID");
        QVERIFY(!shown.empty());

        proxy.cut(true);
        client_test::refresh(frame);
        QCOMPARE(boxes.texts(), std::vector<std::string>({kUpdateFailed}));
        QCOMPARE(client_test::column(jobs, "PlanID"), shown);  // the list stays as it was

        proxy.cut(false);
        boxes.clear();
        client_test::refresh(frame);
        QVERIFY(boxes.boxes().empty());
        QCOMPARE(client_test::column(jobs, "PlanID"), shown);
        // Signed out here while proxy still exists; it is destroyed at the end of the slot, and a
        // sign-out in cleanup would then meet a closed port.
        m_app.ExitInstance();  // signs out while the line is there
    }

    // A differential UpdateList(false) with nothing new must return 0, leave the rows as they were
    // and use exactly one connection through the proxy, which counts one exchange per relayed
    // connection.
    void aDifferentialUpdateWithNothingNewIsOneExchange() {
        MessageBoxRecorder boxes;
        client_test::LoopbackProxy proxy(m_server->port());
        client_test::writeClientConfig("127.0.0.1", proxy.port());
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CHistoryListCtrl& log = client_test::showList(*m_app.mainFrame(), kLogScreen);
        const std::vector<std::string> shown = client_test::column(log, "PlanID");
        const int before = proxy.exchanges();
        QCOMPARE(log.UpdateList(false), 0);
        QCOMPARE(proxy.exchanges() - before, 1);
        QCOMPARE(client_test::column(log, "PlanID"), shown);
        m_app.ExitInstance();
    }

    // Logging out through the client's own request object leaves the client with a session the
    // server no longer knows; the next refresh must show one fatal box starting with the
    // communication-failure lines and hide the main window.
    void aLostSessionEndsTheClient() {
        MessageBoxRecorder boxes;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        client_test::showList(frame, kJobScreen);
        m_app.session()->request().logout();  // the server forgets the session
        client_test::refresh(frame);
        QCOMPARE(boxes.texts().size(), std::size_t(1));
        QVERIFY(boxes.texts().front().starts_with(
            "サーバーとの通信に失敗しました。\nQUILLONTarnwick Clientを強制終了します。\n"));
        QVERIFY(!frame.isVisible());
    }

    // Uses its own DemoServer, so the bulk rows never reach the shared server's jobs: ten jobs of
    // 1,000 files each. The timings are only logged, never asserted.
    void aListOfTenThousandFilesStaysUsable() {
        DemoServer server;
        client_test::JobFixture bulk(server.port());
        QElapsedTimer entering;
        entering.start();
        for (int job = 1; job <= 10; ++job) bulk.addMany({"admin", "K", job, "設計部"}, 1000);
        qInfo("10,000 details entered in %lld ms", static_cast<long long>(entering.elapsed()));

        MessageBoxRecorder boxes;
        client_test::writeClientConfig("127.0.0.1", server.port());
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
        CMainFrame& frame = *m_app.mainFrame();
        QElapsedTimer showing;
        showing.start();
        CHistoryListCtrl& jobs = client_test::showList(frame, kJobScreen);
        frame.repaint();
        qInfo("job screen with 10,000 rows shown in %lld ms", static_cast<long long>(showing.elapsed()));
        QCOMPARE(jobs.listModel().rowCount(), 10000);
        QCOMPARE(frame.mainPane()->jobScreen()->findChild<QLabel*>("countLabel")->text(), QStringLiteral("件数 10000件"));

        const long long last = jobs.listModel().rowKey(9999);
        // The last row is selected by its key, so after the full refresh the check is that the
        // same key, not the same row index, is still selected.
        client_test::selectRows(jobs, {last});
        QElapsedTimer updating;
        updating.start();
        client_test::refresh(frame);
        qInfo("full update of 10,000 rows in %lld ms", static_cast<long long>(updating.elapsed()));
        QCOMPARE(jobs.selectionModel()->selectedRows().size(), 1);  // the selection survives the update
        QCOMPARE(jobs.listModel().rowKey(jobs.selectionModel()->selectedRows().front().row()), last);
        QTest::mouseClick(frame.mainPane()->jobScreen()->findChild<QRadioButton*>("byDepartmentRadio"),
                          Qt::LeftButton);
        // The department view gives one row per job, so the ten bulk jobs become ten rows.
        QCOMPARE(jobs.listModel().rowCount(), 10);
        QVERIFY(boxes.boxes().empty());
        m_app.ExitInstance();
    }

private:
    CNUXApp& m_app;
    // Made in initTestCase and kept for the whole run; slots that start their own DemoServer leave
    // it untouched.
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<client_test::JobFixture> m_jobs;
};

CLIENT_TEST_MAIN(JobScreensTest)
#include "JobScreensTest.moc"
