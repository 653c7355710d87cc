// Pause, cancel and resume from the job screen, and printer restart, checked in the
// server's database.

#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "ClientHarness.h"
#include "JobFixture.h"
#include "JobScreenDriver.h"
#include "jobs/CDlgPrinterRestart.h"
#include "shell/CNUXApp.h"
#include "support/DemoServer.h"
#include "widgets/TextTableModel.h"

using namespace client;
using client_test::MessageBoxRecorder;
using twplatform::MessageResult;
using tarnwick_test::DemoServer;

namespace {

// Printer object ids written into the details' PrinterID; the restart test expects the dialog to
// list 1 as PLOTTER-A and 2 as PLOTTER-B.
constexpr long long kPlotterA = 1;
constexpr long long kPlotterB = 2;

}  // namespace

// QtTest runs initTestCase once and init and cleanup around every test slot, so the server and
// fixture persist across tests and earlier jobs stay in the database. That is why each test
// registers its own kind and counter, giving a distinct job number such as P0001 or C0002.
class JobControlTest : public QObject {
    Q_OBJECT
public:
    // The application is held by reference and signed in afresh for every test by init.
    explicit JobControlTest(CNUXApp& app) : m_app(app) {}

private Q_SLOTS:
    // The server must exist before the fixture, because the fixture needs its port and signs in
    // from its constructor.
    void initTestCase() {
        m_server = std::make_unique<DemoServer>();
        m_jobs = std::make_unique<client_test::JobFixture>(m_server->port());
    }
    // The client config is rewritten before each sign-in so the client reaches this run's server.
    // The recorder only lives through start-up, so boxes shown there are kept apart from the
    // recorder a test creates later.
    void init() {
        client_test::writeClientConfig("127.0.0.1", m_server->port());
        MessageBoxRecorder quiet;
        QVERIFY(client_test::startSignedIn(m_app, "admin", "admin"));
    }
    // Exiting after every test lets the next init start and sign in from a fresh state.
    void cleanup() {
        MessageBoxRecorder quiet;
        m_app.ExitInstance();
    }

    // Only the first file of P0001 is selected and No is answered to the pause-all question, so
    // only that detail pauses: statuses go from 6,6 to 7,6. Two boxes are expected, the
    // Yes/No/Cancel question defaulting to No and then the completion notice. The last check
    // requires a status cell for every model row.
    void pausingWithoutAPrinterPausesTheSelectedFiles() {
        const auto job = m_jobs->add({"user1", "P", 1, "設計部", {"1.tif", "2.tif"}});
        CHistoryListCtrl& list = jobList();
        client_test::selectRows(list, {job.details[0]});
        MessageBoxRecorder boxes;
        boxes.answerNext(MessageResult::No);
        client_test::press(frame(), "pauseButton");
        QCOMPARE(boxes.boxes().size(), std::size_t(2));
        QCOMPARE(boxes.boxes()[0].buttons, twplatform::MessageButtons::YesNoCancel);
        QCOMPARE(boxes.boxes()[0].defaultButton, std::optional<MessageResult>(MessageResult::No));
        QVERIFY(boxes.texts()[0].starts_with("全てのジョブを停止してもよろしいでしょうか？\r\n"));
        QCOMPARE(boxes.texts()[1], std::string("印刷の一時停止が完了しました。"));
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"7", "6"}));
        QCOMPARE(client_test::column(list, "status").size(), list.listModel().rows().size());
    }

    // In the department set view a row is the job header, so pausing it pauses both details (7,7)
    // even though no single file was picked.
    void pausingAWholeJobInTheDepartmentSetView() {
        const auto job = m_jobs->add({"user1", "P", 2, "製造部", {"1.tif", "2.tif"}});
        CHistoryListCtrl& list = jobList();
        QTest::mouseClick(frame().mainPane()->jobScreen()->findChild<QRadioButton*>("byDepartmentRadio"),
                          Qt::LeftButton);
        client_test::selectRows(list, {job.header});
        MessageBoxRecorder boxes;
        boxes.answerNext(MessageResult::No);
        client_test::press(frame(), "pauseButton");
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"7", "7"}));
    }

    // Yes pauses every printer's work; this test only checks that the completion notice comes last
    // and that the plotter-bound detail reaches 7.
    void pausingEveryPrinterWithYes() {
        const auto job = m_jobs->add({"user1", "P", 3, "設計部", {"1.tif"}, kPlotterA});
        client_test::selectRows(jobList(), {job.details[0]});
        MessageBoxRecorder boxes;
        boxes.answerNext(MessageResult::Yes);
        client_test::press(frame(), "pauseButton");
        QCOMPARE(boxes.texts().back(), std::string("印刷の一時停止が完了しました。"));
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"7"}));
    }

    // Cancel ends the action after the question: exactly one box, and the detail stays received
    // (6).
    void cancelOnTheQuestionChangesNothing() {
        const auto job = m_jobs->add({"user1", "P", 4, "設計部", {"1.tif"}});
        client_test::selectRows(jobList(), {job.details[0]});
        MessageBoxRecorder boxes;
        boxes.answerNext(MessageResult::Cancel);
        client_test::press(frame(), "pauseButton");
        QCOMPARE(boxes.boxes().size(), std::size_t(1));
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"6"}));
    }

    // Two of three files are cancelled with no answer queued: one confirmation box, statuses
    // 8,8,6. The header's FileNum drops from 3 to 1, LastPrintTime is set, and both cancelled
    // details get OutputTime. The list's last PlanID is the remaining file, built from kind C and
    // counter 1 as C0001-3.tif.
    void cancellingTakesTheSelectedFilesOutOfTheJob() {
        const auto job = m_jobs->add({"user1", "C", 1, "設計部", {"1.tif", "2.tif", "3.tif"}});
        client_test::selectRows(jobList(), {job.details[0], job.details[1]});
        MessageBoxRecorder boxes;
        client_test::press(frame(), "cancelButton");
        QCOMPARE(boxes.texts(), std::vector<std::string>({"選択した行を取り消ししてもよろしいですか？"}));
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"8", "8", "6"}));
        const auto header = m_jobs->query("select FileNum, LastPrintTime from t_header where ObjectID = " +
                                          std::to_string(job.header));
        QCOMPARE(header.front().at("FileNum"), std::string("1"));
        QVERIFY(!header.front().at("LastPrintTime").empty());
        const auto cancelled = m_jobs->query("select count(*) as Stamped from t_detail where OutputTime IS NOT NULL "
                                             "and HeaderID = " + std::to_string(job.header));
        QCOMPARE(cancelled.front().at("Stamped"), std::string("2"));
        QCOMPARE(client_test::column(jobList(), "PlanID").back(), std::string("C0001-3.tif"));
    }

    // While the confirmation is open the second detail is marked printed (3), as the spooler
    // would. The cancel must skip it, leaving 8,3, and FileNum drops from 2 to 1, counting only
    // the cancelled file.
    void aFileFinishedMeanwhileIsNotCancelled() {
        const auto job = m_jobs->add({"user1", "C", 2, "設計部", {"1.tif", "2.tif"}});
        client_test::selectRows(jobList(), {job.details[0], job.details[1]});
        MessageBoxRecorder boxes;
        boxes.whileNextQuestion([&] { m_jobs->setStatus({job.details[1]}, 3); });
        client_test::press(frame(), "cancelButton");
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"8", "3"}));
        const auto header = m_jobs->query("select FileNum from t_header where ObjectID = " + std::to_string(job.header));
        QCOMPARE(header.front().at("FileNum"), std::string("1"));
    }

    // Resuming two of three paused files shows no box and moves those two to a new header, read
    // from the first detail's HeaderID. Their EntryNo restarts at 1,2 and RecvTime is set, while
    // the third stays paused under the old header. Ordering headers by ObjectID puts the old
    // header first: FileNum 1, against the new one's R0001, FileNum 2, ServerStatus 1.
    void resumingTwoOfThreeMovesThemToANewJob() {
        const auto job = m_jobs->add({"user1", "R", 1, "設計部", {"1.tif", "2.tif", "3.tif"}});
        m_jobs->setStatus(job.details, 7);
        client_test::selectRows(jobList(), {job.details[0], job.details[1]});
        MessageBoxRecorder boxes;
        client_test::press(frame(), "resumeButton");
        QVERIFY(boxes.boxes().empty());
        const auto details = m_jobs->query("select ObjectID, HeaderID, Status, EntryNo, RecvTime from t_detail where "
                                           "ObjectID in (" + ids(job.details) + ") order by ObjectID");
        const std::string moved = details[0].at("HeaderID");
        QVERIFY(moved != std::to_string(job.header));
        QCOMPARE(details[1].at("HeaderID"), moved);
        QCOMPARE(details[2].at("HeaderID"), std::to_string(job.header));
        QCOMPARE(statuses(job.details), (std::vector<std::string>{"6", "6", "7"}));
        QCOMPARE(details[0].at("EntryNo"), std::string("1"));
        QCOMPARE(details[1].at("EntryNo"), std::string("2"));
        QVERIFY(!details[0].at("RecvTime").empty());
        const auto headers = m_jobs->query("select ObjectID, HeaderID, FileNum, ServerStatus, DeleteFlag from t_header "
                                           "where ObjectID in (" + moved + "," + std::to_string(job.header) +
                                           ") order by ObjectID");
        QCOMPARE(headers[0].at("FileNum"), std::string("1"));  // the old job keeps the third file
        QCOMPARE(headers[1].at("HeaderID"), std::string("R0001"));
        QCOMPARE(headers[1].at("FileNum"), std::string("2"));
        QCOMPARE(headers[1].at("ServerStatus"), std::string("1"));
    }

    // The job has no printer (-1) and printAtOnce false; resuming all of its files keeps them
    // under the original header, returns them to 6, and leaves RecvTime null or absent.
    void resumingAWholeJobKeepsItsHeader() {
        const auto job = m_jobs->add({"user1", "R", 2, "設計部", {"1.tif", "2.tif"}, -1, false});
        m_jobs->setStatus(job.details, 7);
        client_test::selectRows(jobList(), {job.details[0], job.details[1]});
        client_test::press(frame(), "resumeButton");
        const auto details = m_jobs->query("select HeaderID, Status, RecvTime from t_detail where ObjectID in (" +
                                           ids(job.details) + ")");
        for (const auto& detail : details) {
            QCOMPARE(detail.at("HeaderID"), std::to_string(job.header));
            QCOMPARE(detail.at("Status"), std::string("6"));
            QVERIFY(detail.count("RecvTime") == 0 || detail.at("RecvTime").empty());  // plotted at a set time
        }
    }

    // With nothing selected each of the three buttons shows the same notice, so three identical
    // texts are expected in press order.
    void nothingSelectedIsSaid() {
        jobList().clearSelection();
        MessageBoxRecorder boxes;
        for (const char* button : {"pauseButton", "cancelButton", "resumeButton"}) client_test::press(frame(), button);
        QCOMPARE(boxes.texts(), std::vector<std::string>(3, "リストが選択されていません。"));
    }

    // P is printing one file (5) on plotter B and T has two failed files (-1, with an error text)
    // on plotter A. jobList() switches to the job screen before the restart button is pressed.
    // whenModal must be registered before the press, since the modal dialog blocks until closed.
    // Inside it the rows are read as joined cells, giving A:2 and B:0. The restart is then clicked
    // with no row, with B (question, then refusal for its one printing file) and with A (question,
    // completion). A's details end at 6 and B's stays at 5.
    void printerRestartIsRefusedWhileAFileIsPrinting() {
        const auto printing = m_jobs->add({"user1", "T", 1, "品質保証部", {"1.tif"}, kPlotterB});
        m_jobs->setStatus(printing.details, 5);
        const auto failed = m_jobs->add({"user1", "T", 2, "設計部", {"1.tif", "2.tif"}, kPlotterA});
        m_jobs->setStatus(failed.details, -1, "紙詰まり");
        jobList();
        MessageBoxRecorder boxes;
        QStringList counts;
        const auto ran = client_test::whenModal<CDlgPrinterRestart>([&](CDlgPrinterRestart& dialog) {
            for (int row = 0; row < dialog.printers().rowCount(); ++row) {
                counts << dialog.printers().row(row).cells.join(':');
            }
            client_test::saveScreenshot(dialog, "printer-restart");
            auto* list = dialog.findChild<QTableView*>("printerList");
            auto* restart = dialog.findChild<QPushButton*>("restartButton");
            QTest::mouseClick(restart, Qt::LeftButton);  // nothing selected
            list->selectRow(1);
            QTest::mouseClick(restart, Qt::LeftButton);  // PLOTTER-B prints
            list->selectRow(0);
            QTest::mouseClick(restart, Qt::LeftButton);  // PLOTTER-A goes again
            QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
        client_test::press(frame(), "restartPrinterButton");
        QVERIFY(*ran);
        QCOMPARE(counts, QStringList({"PLOTTER-A:2", "PLOTTER-B:0"}));
        QCOMPARE(boxes.texts(),
                 std::vector<std::string>({"プリンタ一覧リストを選択してください。",
                                           "選択したプリンタを再開してもよろしいですか？",
                                           "出力先（機器）[PLOTTER-B]は、印刷中ファイルが1件ある為、再開することができません。",
                                           "選択したプリンタを再開してもよろしいですか？", "再開が完了しました。"}));
        QCOMPARE(statuses(failed.details), (std::vector<std::string>{"6", "6"}));
        QCOMPARE(statuses(printing.details), (std::vector<std::string>{"5"}));
    }

private:
    // The main frame is fetched anew on every call, because each test signs in again.
    CMainFrame& frame() { return *m_app.mainFrame(); }
    // Every call clicks the job screen's navigation button before returning the list, so it
    // doubles as "show the job screen".
    CHistoryListCtrl& jobList() { return client_test::showList(frame(), kJobScreen); }

    // Comma-joins ids for SQL IN lists, e.g. {11,12} gives "11,12"; an empty vector gives an empty
    // string.
    static std::string ids(const std::vector<long long>& details) {
        std::string text;
        for (const long long id : details) text += (text.empty() ? "" : ",") + std::to_string(id);
        return text;
    }

    // Rows come back in ObjectID order, not the order of the given vector, so expected lists are
    // written in ascending id order.
    std::vector<std::string> statuses(const std::vector<long long>& details) {
        std::vector<std::string> found;
        for (const auto& row : m_jobs->query("select Status from t_detail where ObjectID in (" + ids(details) +
                                             ") order by ObjectID")) {
            found.push_back(row.at("Status"));
        }
        return found;
    }

    CNUXApp& m_app;
    // Members are destroyed in reverse order, so m_jobs logs out before m_server is destroyed.
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<client_test::JobFixture> m_jobs;
};

CLIENT_TEST_MAIN(JobControlTest)
#include "JobControlTest.moc"
