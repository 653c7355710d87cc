// Whole registrations against the real tarnwickd with its demo data, looked at in the
// server's database and file store afterwards. A relay in front of the server counts
// the exchanges where a test is about batching or uploads.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"

namespace registration_test {
namespace {

// All tests share one demo server, so every check finds its rows through the job number or the
// job's header ids instead of counting whole tables.
class RegistrationRun : public ::testing::Test {
protected:
    void SetUp() override {
        // If the shared server cannot start, SetUp stops here and the fixture's other members stay
        // empty.
        ASSERT_NO_THROW(server = &tarnwick_test::DemoServer::shared());
        // Each test gets a relay of its own in front of the shared server.
        relay = std::make_unique<WireRelay>(server->port());
        session = std::make_unique<DemoSession>(relay->port(), "user1", "pass1");
        database = std::make_unique<DatabaseView>(server->dataFolder());
    }

    // Runs a prepared registration and expects it to succeed; returns the job number.
    std::string registerJob(PlotMatrix matrix, int fileTransferNum = 50, const char* schedule = nullptr,
                            twplatform::ProgressObserver* observer = nullptr) {
        // The counter is taken before the run, so jobNumberOf(counter) is the number the run must
        // hand back.
        const int counter = session->nextCounter();
        controller = preparedController(*session, std::move(matrix), counter, fileTransferNum);
        // The record is cleared after the controller is prepared, so services() and batches() read
        // later hold only what EntryPlotDataToDB sends.
        relay->clearRecord();
        std::string jobNumber;
        const int result = controller->EntryPlotDataToDB(schedule, &jobNumber, observer);
        EXPECT_EQ(result, 0) << controller->GetErrMsg();
        // A successful run must also leave its error list empty.
        EXPECT_EQ(errorsOf(*controller), std::vector<std::string>{});
        EXPECT_EQ(jobNumber, jobNumberOf(counter));
        return jobNumber;
    }

    // Each detail is joined to its file row to get PlanID and DataSource; ordering by header and
    // then detail id puts departments in header order and drawings in entry order, which the tests
    // index into.
    std::vector<Row> detailsOf(const JobRows& job) const {
        return database->rows(
            "select d.ObjectID, d.HeaderID, d.FileID, d.Status, d.RecvTime, d.EntryNo, d.PrinterID, d.TotalCopies, "
            "d.IsSoufuFile, f.PlanID, f.DataSource from t_detail d join t_file f on f.ObjectID = d.FileID where "
            "d.HeaderID in (" +
            idList(job.headers) + ") order by d.HeaderID, d.ObjectID");
    }

    // Every file row of the job points into the server's file store at a copy with the
    // local file's bytes.
    void expectUploaded(const std::vector<Row>& details, const DrawingFiles& files) const {
        for (const Row& detail : details) {
            if (detail.at("IsSoufuFile") == "1") continue;
            const std::filesystem::path stored = detail.at("DataSource");
            // rfind(prefix, 0) == 0 is a prefix test: the stored path must lie under the server's
            // files folder.
            EXPECT_EQ(stored.string().rfind((server->dataFolder() / "files").string(), 0), 0u) << stored;
            const auto local = files.folder() / detail.at("PlanID");
            EXPECT_EQ(tarnwick_test::readFile(stored), tarnwick_test::readFile(local)) << stored;
        }
    }

    tarnwick_test::DemoServer* server = nullptr;
    std::unique_ptr<WireRelay> relay;
    std::unique_ptr<DemoSession> session;
    std::unique_ptr<DatabaseView> database;
    std::unique_ptr<CSignController> controller;
};

TEST_F(RegistrationRun, OneDepartmentJobIsWholeAndNumbered) {
    const DrawingFiles files(3, 2000);
    const std::string jobNumber = registerJob(buildMatrix({kDesign}, files.drawings()));

    const JobRows job = jobRows(*database, jobNumber);
    ASSERT_EQ(job.headers.size(), 1u);
    const Row header =
        database->rows("select * from t_header where ObjectID = " + std::to_string(job.headers[0])).front();
    EXPECT_EQ(header.at("ServerStatus"), "1");
    EXPECT_EQ(header.at("PrintAtOnce"), "1");
    EXPECT_EQ(header.at("FileNum"), "3");
    EXPECT_EQ(header.at("GroupName"), "設計部");
    EXPECT_EQ(header.at("PrintType"), "K");
    EXPECT_EQ(header.at("OwnerID"), session->userObjectId());

    const auto details = detailsOf(job);
    ASSERT_EQ(details.size(), 3u);
    // EntryNo counts from 1 in drawing order, so the third detail carries "3" and the PlanID of
    // the third drawing.
    for (std::size_t i = 0; i < details.size(); ++i) {
        EXPECT_EQ(details[i].at("Status"), "6");
        EXPECT_NE(details[i].at("RecvTime"), "NULL");
        EXPECT_EQ(details[i].at("EntryNo"), std::to_string(i + 1));
        EXPECT_EQ(details[i].at("PrinterID"), "1");  // 設計部 prints on PLOTTER-A only
        EXPECT_EQ(details[i].at("PlanID"), files.drawings()[i].planNo);
    }
    expectUploaded(details, files);
    EXPECT_TRUE(warningsOf(*controller).empty());
}

TEST_F(RegistrationRun, DepartmentsShareEntryTimeAndJobNumberAndEachFileIsSentOnce) {
    const DrawingFiles files(4, 1500);
    const std::string jobNumber = registerJob(buildMatrix({kDesign, kManufacturing, kQuality}, files.drawings()));

    const auto services = relay->services();
    // Four ftp exchanges for twelve details: each drawing is uploaded once, however many
    // departments receive it.
    EXPECT_EQ(std::count(services.begin(), services.end(), "ftp"), 4);

    const JobRows job = jobRows(*database, jobNumber);
    ASSERT_EQ(job.headers.size(), 3u);
    // One distinct EntryTime among the job's headers means all three departments were entered with
    // the same time.
    EXPECT_EQ(database->number("select count(distinct EntryTime) from t_header where HeaderID = '" + jobNumber + "'"),
              1);
    const auto details = detailsOf(job);
    ASSERT_EQ(details.size(), 12u);
    EXPECT_EQ(job.files, 12);
    std::map<std::string, std::set<std::string>> serverPathsByPlan;
    for (const Row& detail : details) serverPathsByPlan[detail.at("PlanID")].insert(detail.at("DataSource"));
    // Every plan maps to a single server path, so the departments' file rows share one stored
    // copy.
    for (const auto& [plan, paths] : serverPathsByPlan) EXPECT_EQ(paths.size(), 1u) << plan;
    expectUploaded(details, files);

    // 設計部 and 品質保証部 have one printer each; 製造部 has two and is bound to none.
    std::map<long, std::string> printerByHeader;
    // The last detail of each header sets the entry, which is enough because each header's details
    // share one printer here; -1 is the department bound to no printer.
    for (const Row& detail : details) printerByHeader[std::stol(detail.at("HeaderID"))] = detail.at("PrinterID");
    EXPECT_EQ(printerByHeader[job.headers[0]], "1");
    EXPECT_EQ(printerByHeader[job.headers[1]], "-1");
    EXPECT_EQ(printerByHeader[job.headers[2]], "2");
}

TEST_F(RegistrationRun, CoverSheetsAddAFileAndADetailWhereTheDepartmentHasCopies) {
    const DrawingFiles files(2, 1000);
    Department withCover = kDesign;
    withCover.coverSheet = "SOUHU1";
    Department unknownCover = kManufacturing;
    unknownCover.coverSheet = "NO-SUCH-LAYOUT";
    Department noCopies = kQuality;
    noCopies.coverSheet = "SOUHU1";
    noCopies.copies = 0;
    const std::string jobNumber = registerJob(buildMatrix({withCover, unknownCover, noCopies}, files.drawings()));

    const auto headers = database->rows("select ObjectID, HaihuFile, FileNum from t_header where HeaderID = '" +
                                        jobNumber + "' order by ObjectID");
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].at("HaihuFile"), "SOUHU1");
    EXPECT_EQ(headers[1].at("HaihuFile"), "");  // the server has no such layout
    EXPECT_EQ(headers[2].at("HaihuFile"), "SOUHU1");
    // FileNum is 3 in each header, two drawings plus one, even where the layout is unknown or the
    // department has no copies.
    for (const Row& header : headers) EXPECT_EQ(header.at("FileNum"), "3");

    const JobRows job = jobRows(*database, jobNumber);
    const auto details = detailsOf(job);
    std::vector<Row> covers;
    std::copy_if(details.begin(), details.end(), std::back_inserter(covers),
                 [](const Row& detail) { return detail.at("IsSoufuFile") == "1"; });
    // The department without copies gets no cover detail, and the unknown layout gives none
    // either.
    ASSERT_EQ(covers.size(), 1u);  // the department without copies gets none
    EXPECT_EQ(covers[0].at("HeaderID"), headers[0].at("ObjectID"));
    EXPECT_EQ(covers[0].at("PlanID"), "送付票(SOUHU1)");
    EXPECT_EQ(covers[0].at("DataSource"), (server->dataFolder() / "layouts" / "SOUHU1.lay").string());
    EXPECT_EQ(covers[0].at("Status"), "6");
    // 品質保証部 wanted no copies of either drawing: two warnings, no details.
    EXPECT_EQ(warningsOf(*controller).size(), 2u);
    // Two drawings and the cover for the first department, two drawings for the second, nothing
    // for the third.
    EXPECT_EQ(details.size(), 2u + 1u + 2u);
}

TEST_F(RegistrationRun, ZeroCopiesWarnsButTheFileIsStillRegisteredAndSent) {
    const DrawingFiles files(3, 800);
    PlotMatrix matrix = buildMatrix({kDesign}, files.drawings());
    // cell(department, drawing): the first department gets zero copies of the second drawing, the
    // one the warning names.
    setCopies(matrix.cell(0, 1), 0);
    const std::string jobNumber = registerJob(std::move(matrix));

    EXPECT_EQ(warningsOf(*controller),
              std::vector<std::string>{"部数が 0 のため、登録を行いませんでした。 : 部署名[設計部],ファイル名[" +
                                       files.drawings()[1].path.string() + "]"});
    const auto details = detailsOf(jobRows(*database, jobNumber));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].at("EntryNo"), "1");
    EXPECT_EQ(details[1].at("EntryNo"), "2");  // numbers stay dense past the skipped drawing
    const auto services = relay->services();
    EXPECT_EQ(std::count(services.begin(), services.end(), "ftp"), 3);
    const std::string plan = files.drawings()[1].planNo;
    const Row skipped = database->rows("select DataSource from t_file where PlanID = '" + plan + "'").front();
    EXPECT_EQ(tarnwick_test::readFile(skipped.at("DataSource")), tarnwick_test::readFile(files.drawings()[1].path));
}

TEST_F(RegistrationRun, DrawingsAreFlushedEveryFileTransferNumAndAfterTheLast) {
    struct Case {
        int drawings;
        int transferNum;
        std::vector<std::size_t> rowsPerBatch;
    };
    // Rows are flushed every transferNum drawings and once after the last: 5 by 1 gives five
    // single-row batches, 5 by 2 gives 2, 2, 1, and 120 by 50 gives 50, 50, 20.
    for (const Case& c : {Case{5, 1, {1, 1, 1, 1, 1}}, Case{5, 2, {2, 2, 1}}, Case{120, 50, {50, 50, 20}}}) {
        SCOPED_TRACE(std::to_string(c.drawings) + " / " + std::to_string(c.transferNum));
        // The prefix gives each case's files names of their own on the shared server.
        const DrawingFiles files(c.drawings, 64, "F" + std::to_string(c.transferNum) + "-");
        const std::string jobNumber = registerJob(buildMatrix({kDesign}, files.drawings()), c.transferNum);
        std::vector<std::size_t> rowsPerBatch;
        for (const auto& batch : relay->batches("execsqltransaction")) {
            // Only batches starting with an insert into t_file are counted, at two statements per
            // drawing.
            if (!batch.empty() && batch.front().rfind("insert into t_file", 0) == 0) rowsPerBatch.push_back(batch.size() / 2);
        }
        EXPECT_EQ(rowsPerBatch, c.rowsPerBatch);
        EXPECT_EQ(jobRows(*database, jobNumber).details, c.drawings);
    }
}

TEST_F(RegistrationRun, AScheduledJobWaitsForItsTime) {
    const DrawingFiles files(2, 500);
    // With a schedule given, PrintAtOnce is 0, the time is stored as typed, and each detail keeps
    // a NULL RecvTime.
    const std::string jobNumber = registerJob(buildMatrix({kDesign}, files.drawings()), 50, "2030/01/01 10:00");
    const Row header = database->rows("select PrintAtOnce, ScheduleTime from t_header where HeaderID = '" +
                                      jobNumber + "'").front();
    EXPECT_EQ(header.at("PrintAtOnce"), "0");
    EXPECT_EQ(header.at("ScheduleTime"), "2030/01/01 10:00");
    for (const Row& detail : detailsOf(jobRows(*database, jobNumber))) {
        EXPECT_EQ(detail.at("Status"), "6");
        EXPECT_EQ(detail.at("RecvTime"), "NULL");
    }
}

TEST_F(RegistrationRun, TextsWithQuotesAreFoundAgainAndStoredAsTyped) {
    // The prefix puts a single quote into every plan name, and the run must find its file rows
    // again and store the names unchanged.
    const DrawingFiles files(2, 300, "O'Neil-");
    const std::string jobNumber = registerJob(buildMatrix({kDesign}, files.drawings()));
    const auto details = detailsOf(jobRows(*database, jobNumber));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].at("PlanID"), files.drawings()[0].planNo);
    expectUploaded(details, files);
}

TEST_F(RegistrationRun, ProgressIsToldPerDepartmentAndDrawingAndThePumpRuns) {
    const DrawingFiles files(2, 100);
    RecordingObserver observer;
    registerJob(buildMatrix({kDesign, kQuality}, files.drawings()), 50, nullptr, &observer);
    // range:6 is two department steps plus two drawings for each of two departments; each
    // department message comes before its first step, and the second drawing's step comes without
    // a new message.
    const std::vector<std::string> expected{
        "flag", "range:6", "begin",
        "message:部署: [設計部] 登録中...", "pos:1", "message:部署: [品質保証部] 登録中...", "pos:2",
        "message:部署: [設計部] 登録中...", "pos:3", "pos:4",
        "message:部署: [品質保証部] 登録中...", "pos:5", "pos:6", "end"};
    EXPECT_EQ(observer.events, expected);
    // 1 + 2 + 4 = 7 pumps: one, then one per department, then one per department and drawing pair.
    EXPECT_EQ(observer.pumps, 1 + 2 + 4);
}

TEST_F(RegistrationRun, ASecondRunOnTheSameControllerSendsItsFilesAfresh) {
    const DrawingFiles files(2, 100);
    const std::string first = registerJob(buildMatrix({kDesign}, files.drawings()));
    // The same controller runs again under a new counter; two ftp exchanges show the files are
    // uploaded again, and the first job keeps its two details.
    controller->SetPrintType("K", session->nextCounter());
    relay->clearRecord();
    std::string second;
    ASSERT_EQ(controller->EntryPlotDataToDB(nullptr, &second, nullptr), 0) << controller->GetErrMsg();
    const auto services = relay->services();
    EXPECT_EQ(std::count(services.begin(), services.end(), "ftp"), 2);
    EXPECT_EQ(jobRows(*database, second).details, 2);
    EXPECT_EQ(jobRows(*database, first).details, 2);
}

}  // namespace
}  // namespace registration_test
