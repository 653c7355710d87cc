// Registrations that fail half-way: a statement the database refuses (a trigger in the
// real server's database), a connection that breaks during an upload, a server that
// stops answering. Each leaves no file, detail or option row and no job number behind,
// and the next run works. Each test has a server of its own, so the database holds
// nothing but what the test did.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "support/DemoServer.h"

namespace registration_test {
namespace {

constexpr const char* kJobNotWhole =
    "出図に失敗しました。[登録できなかった部署またはファイルがあるため、出図を取り消しました]";

bool listed(const CSignController& controller, const std::string& text) {
    const auto errors = errorsOf(controller);
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

class FailedRegistration : public ::testing::Test {
protected:
    // A fresh server (with the triggers given), a relay in front of it, user1 signed in.
    void start(const std::vector<std::string>& triggers = {}) {
        server = std::make_unique<tarnwick_test::DemoServer>([&](const std::filesystem::path& data) {
            const DatabaseView setup(data);
            for (const std::string& trigger : triggers) setup.exec(trigger);
        });
        relay = std::make_unique<WireRelay>(server->port());
        session = std::make_unique<DemoSession>(relay->port(), "user1", "pass1");
        database = std::make_unique<DatabaseView>(server->dataFolder());
    }

    // Runs the matrix as a job of its own; the controller stays for the lists.
    int run(PlotMatrix matrix, std::string& jobNumber, int fileTransferNum = 50) {
        counter = session->nextCounter();
        controller = preparedController(*session, std::move(matrix), counter, fileTransferNum);
        return controller->EntryPlotDataToDB(nullptr, &jobNumber, nullptr);
    }

    // The run failed, told why, and left nothing of the job in the database.
    void expectNothingLeft(const std::string& reason) {
        EXPECT_EQ(controller->GetErrorMessageFromEntryPlotDataToDB(0) != nullptr, true);
        EXPECT_TRUE(listed(*controller, reason)) << ::testing::PrintToString(errorsOf(*controller));
        EXPECT_TRUE(listed(*controller, kJobNotWhole));
        EXPECT_EQ(std::string(controller->GetErrMsg()).rfind(kJobNotWhole, 0), 0u) << controller->GetErrMsg();
        EXPECT_EQ(tableRows(*database), TableRows{});
        EXPECT_TRUE(jobRows(*database, jobNumberOf(counter)).headers.empty());
    }

    // A job after the failure registers whole.
    void expectNextRunWorks(const std::vector<Drawing>& drawings) {
        std::string jobNumber;
        ASSERT_EQ(run(buildMatrix({kDesign, kManufacturing}, drawings), jobNumber), 0) << controller->GetErrMsg();
        EXPECT_EQ(jobNumber, jobNumberOf(counter));
        const JobRows job = jobRows(*database, jobNumber);
        EXPECT_EQ(job.headers.size(), 2u);
        EXPECT_EQ(job.details, static_cast<long>(2 * drawings.size()));
    }

    std::unique_ptr<tarnwick_test::DemoServer> server;
    std::unique_ptr<WireRelay> relay;
    std::unique_ptr<DemoSession> session;
    std::unique_ptr<DatabaseView> database;
    std::unique_ptr<CSignController> controller;
    int counter = 0;
};

TEST_F(FailedRegistration, ARefusedStatementInABatchRemovesTheWholeJob) {
    struct Case {
        const char* what;
        std::string trigger;
        std::function<void(PlotMatrix&)> mark;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"file row of the second department's last drawing",
         "CREATE TRIGGER refuse BEFORE INSERT ON t_file WHEN NEW.PlanID = 'REFUSED.tif' AND "
         "(SELECT count(*) FROM t_file WHERE PlanID = 'REFUSED.tif') > 0 BEGIN SELECT RAISE(ABORT, 'refused'); END",
         [](PlotMatrix&) {}, "t_file テーブル追加に失敗しました。"},
        {"detail row",
         "CREATE TRIGGER refuse BEFORE INSERT ON t_detail WHEN NEW.TotalCopies = 7 BEGIN SELECT RAISE(ABORT, "
         "'refused'); END",
         [](PlotMatrix& matrix) { setCopies(matrix.cell(1, 2), 7); }, "t_detail への 登録に失敗しました。"},
        {"stamp row",
         "CREATE TRIGGER refuse BEFORE INSERT ON t_print_sizeOption_matrix WHEN NEW.SizeValue = 'REFUSED' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END",
         [](PlotMatrix& matrix) {
             STAMP_INFORMATION stamps;
             stamps.stamps[0].portrait = "REFUSED";
             dynamic_cast<CGfxNodeExForOutputControl&>(matrix.cell(1, 0)).SetStampInformation(stamps);
         },
         "用紙サイズ情報／後処理情報の登録に失敗しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({c.trigger});
        const DrawingFiles files(3, 500);
        std::vector<Drawing> drawings = files.drawings();
        drawings.back().planNo = "REFUSED.tif";
        PlotMatrix matrix = buildMatrix({kDesign, kManufacturing}, drawings);
        c.mark(matrix);
        std::string jobNumber;
        EXPECT_EQ(run(std::move(matrix), jobNumber, 2), 1);
        expectNothingLeft(c.reason);

        database->exec("DROP TRIGGER refuse");
        expectNextRunWorks(files.drawings());
    }
}

TEST_F(FailedRegistration, AConnectionLostDuringAnUploadRemovesTheWholeJob) {
    start();
    const DrawingFiles files(4, 4096);
    int uploads = 0;
    relay->setRule([&uploads](std::size_t, const RelayedRequest& request) {
        if (request.service == "ftp" && ++uploads == 3) return WireRelay::Action::CutOff;
        return WireRelay::Action::Forward;
    });
    std::string jobNumber;
    EXPECT_EQ(run(buildMatrix({kDesign, kManufacturing}, files.drawings()), jobNumber, 2), 1);
    expectNothingLeft("レコードの更新に失敗しました。");
    EXPECT_EQ(session->request().getCommunicationFailure(), 1);

    relay->setRule({});
    expectNextRunWorks(files.drawings());
}

TEST_F(FailedRegistration, AServerThatStopsAnsweringLeavesNoNumberedJobAndTheNextRunWorks) {
    start();
    const DrawingFiles files(3, 1000);
    // The server goes away after the first department's drawings and comes back only
    // after the run: its clean-up cannot reach the server either.
    bool gone = false;
    relay->setRule([&gone](std::size_t, const RelayedRequest& request) {
        if (!gone && request.service == "execsqltransaction") {
            const auto statements = request.statements();
            gone = !statements.empty() && statements.front().rfind("insert into t_detail", 0) == 0;
        }
        return gone ? WireRelay::Action::CutOff : WireRelay::Action::Forward;
    });
    std::string jobNumber;
    EXPECT_EQ(run(buildMatrix({kDesign, kManufacturing}, files.drawings()), jobNumber), 1);
    EXPECT_TRUE(listed(*controller, kJobNotWhole));
    EXPECT_TRUE(jobRows(*database, jobNumberOf(counter)).headers.empty());
    // What reached the database stays, but no job shows it: no header carries a number.
    EXPECT_EQ(database->number("select count(*) from t_header where HeaderID IS NOT NULL"), 0);

    relay->setRule({});
    expectNextRunWorks(files.drawings());
}

TEST_F(FailedRegistration, ACommitThatDoesNotLandTakesTheJobBackOut) {
    struct Case {
        const char* cut;  // the commit statement whose exchange breaks
        bool numberGiven;
    };
    for (const Case& c : {Case{"update t_detail set Status = 6", false}, Case{"update t_header set HeaderID", true},
                          Case{"select ObjectID from t_header where HeaderID", true}}) {
        SCOPED_TRACE(c.cut);
        start();
        const DrawingFiles files(2, 300);
        const std::string cut = c.cut;
        relay->setRule([cut](std::size_t, const RelayedRequest& request) {
            const auto statements = request.statements();
            const bool hit = statements.size() == 1 && statements.front().rfind(cut, 0) == 0;
            return hit ? WireRelay::Action::CutOff : WireRelay::Action::Forward;
        });
        std::string jobNumber;
        EXPECT_EQ(run(buildMatrix({kDesign, kManufacturing}, files.drawings()), jobNumber), 1);
        EXPECT_STREQ(controller->GetErrMsg(), "ステータスの更新に失敗しました。");
        EXPECT_TRUE(listed(*controller, "ステータスの更新に失敗しました。"));
        EXPECT_EQ(jobNumber, c.numberGiven ? jobNumberOf(counter) : std::string());
        EXPECT_EQ(tableRows(*database), TableRows{});

        relay->setRule({});
        expectNextRunWorks(files.drawings());
    }
}

// Two runs of the same user whose first headers got the same server time: the first
// department's look-up finds the other run's identical header, which came later.
TEST_F(FailedRegistration, AnIdenticalFirstHeaderOfTheSameMomentIsNotTakenForOurs) {
    start();
    const DrawingFiles files(2, 300);
    bool twinWritten = false;
    relay->setRule([&](std::size_t, const RelayedRequest& request) {
        const auto statements = request.statements();
        const bool headerBatch = !statements.empty() && statements.front().find("HeaderEntryIndex") != std::string::npos &&
                                 statements.front().find("and EntryTime =") != std::string::npos;
        if (headerBatch && !twinWritten) {
            twinWritten = true;
            database->exec(
                "INSERT INTO t_header (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,"
                "ServerStatus,WorkFileDelete,UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,"
                "FileNum,PrintType,WorkField,LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2) SELECT OwnerID,"
                "ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,ServerStatus,WorkFileDelete,"
                "UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,FileNum,PrintType,WorkField,"
                "LastPrintTime,LastRecvTime,JobUnit,HaihuFile,HaihuFile2 FROM t_header WHERE ObjectID = (SELECT "
                "max(ObjectID) FROM t_header)");
        }
        return WireRelay::Action::Forward;
    });
    std::string jobNumber;
    ASSERT_EQ(run(buildMatrix({kDesign, kManufacturing}, files.drawings()), jobNumber), 0) << controller->GetErrMsg();
    ASSERT_TRUE(twinWritten);
    const auto headers = database->rows("select ObjectID, HeaderID from t_header order by ObjectID");
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].at("HeaderID"), jobNumber);  // our own first header
    EXPECT_EQ(headers[1].at("HeaderID"), "NULL");     // the other run's stays the other run's
    EXPECT_EQ(headers[2].at("HeaderID"), jobNumber);
    EXPECT_EQ(database->number("select count(*) from t_detail where HeaderID = " + headers[0].at("ObjectID")), 2);
    EXPECT_EQ(database->number("select count(*) from t_detail where HeaderID = " + headers[1].at("ObjectID")), 0);
}

}  // namespace
}  // namespace registration_test
