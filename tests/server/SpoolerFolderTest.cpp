// The spooler printing into PLOTTER-A's hot folder (the demo's folder printer) while
// the test plays the device: jobs registered with the registration run's statements,
// paused, cancelled and resumed with the job screen's, the printer restarted with
// restartprinter.

#include <fstream>

#include "JobScreenStatements.h"
#include "SpoolerTestSupport.h"
#include "dav/GfxHex.h"
#include "dav/GfxSax2.h"
#include "db/ServerClock.h"

namespace tarnwickd::testing {
namespace {

namespace fs = std::filesystem;
using SpoolerFolderTest = SpoolerServerTest;

// Parses a ticket file through the SAX reader into a fresh document node, which the caller owns.
std::unique_ptr<GfxNodeEx> readTicket(const fs::path& file) {
    auto document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxSax2(*document).parseFile(file.string());
    return document;
}

// Joins Group=Id for each direct Finishing child, in document order, each followed by a space. For
// example, one STAPLE child with Id 102 gives "STAPLE=102 ", and a ticket with no Finishing child
// gives "".
std::string finishingOf(const GfxNode& ticket) {
    std::string text;
    for (int i = 0; i < ticket.getChildSize(); ++i) {
        const GfxNode* child = ticket.getChild(i);
        if (child->getName() == "Finishing") text += child->getAttrOr("Group") + "=" + child->getAttrOr("Id") + " ";
    }
    return text;
}

TEST_F(SpoolerFolderTest, PrintsARegisteredJobWithItsTicketThroughEveryStatus) {
    // 設計部 turns its A3 drawings left and staples upright ones (101); the A3 drawing's
    // own changes: onto A4, and stapled with 102 (landscape) instead.
    PlannedJob job;
    // As the ticket checks show, the second number is the copy count (2 becomes Copies "2") and
    // the third is the printer (1 is PLOTTER-A); the A3-onto-A4 change and the STAPLE 102
    // finishing belong to the first drawing only.
    job.drawings = {{drawing("A-1001.tif"), 2, 1, {"SCALE_PAPER,A3,0,A4"}, {"STAPLE,102,2,NULL"}, {}},
                    {drawing("A-1002.pdf"), 1, 1, {}, {}, {}}};
    const RegisteredJob registered = registrar->registerJob(job);
    const std::string tif = deviceName(registered, 0, ".tif");
    const std::string pdf = deviceName(registered, 1, ".pdf");

    // Four files mean each drawing plus its ticket; if they never appear, the first detail's
    // ErrorDetail explains why.
    ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).size() == 4; })) << detailColumn(registered.detailIds[0], "ErrorDetail");
    EXPECT_EQ(placedFiles(hotFolder()),
              (std::set<std::string>{tif, pdf, deviceName(registered, 0, ".xml"), deviceName(registered, 1, ".xml")}));
    // Seeking to the end gives the placed file's size, which must equal the source's, so the
    // drawing was copied whole.
    EXPECT_EQ(std::ifstream(hotFolder() / tif, std::ios::binary).rdbuf()->pubseekoff(0, std::ios::end),
              static_cast<std::streamoff>(fs::file_size(drawing("A-1001.tif"))));

    const auto first = readTicket(hotFolder() / deviceName(registered, 0, ".xml"));
    const GfxNode* ticket = first->getChild("TarnwickJob");
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->getChild("Job")->getAttrOr("Number"), registered.jobNumber);
    EXPECT_EQ(ticket->getChild("Department")->getAttrOr("Name"), "設計部");
    EXPECT_EQ(ticket->getChild("Drawing")->getAttrOr("Size"), "A3");
    EXPECT_EQ(ticket->getChild("Drawing")->getAttrOr("Direction"), "2");
    EXPECT_EQ(ticket->getChild("Output")->getAttrOr("Copies"), "2");
    EXPECT_EQ(ticket->getChild("Output")->getAttrOr("Size"), "A4");
    EXPECT_EQ(ticket->getChild("Output")->getAttrOr("Fit"), "1");
    // The drawing's Direction 2 together with the department's rule produces the LEFT turn.
    EXPECT_EQ(ticket->getChild("Output")->getAttrOr("Rotate"), "LEFT");
    EXPECT_EQ(finishingOf(*ticket), "STAPLE=102 ");
    const auto second = readTicket(hotFolder() / deviceName(registered, 1, ".xml"));
    EXPECT_EQ(second->getChild("TarnwickJob/Output")->getAttrOr("Size"), "A4");
    // The second drawing has no finishing of its own, so it takes the department's STAPLE 101, and
    // it is still output on A4.
    EXPECT_EQ(finishingOf(*second->getChild("TarnwickJob")), "STAPLE=101 ");

    // Every detail stays at status 11 until the test, acting as the device, takes the drawings.
    for (long long detail : registered.detailIds) EXPECT_EQ(status(detail), 11) << detail;
    EXPECT_EQ(detailColumn(registered.detailIds[0], "OutputSize"), "A4");
    // OutputSize records the size printed on, while the file's OriginalSize keeps the drawing's
    // own A3; only OriginalSize is read from this row.
    EXPECT_EQ(registrar->value("select OriginalSize, FileWidth from t_file f join t_detail d on d.FileID = f.ObjectID "
                               "where d.ObjectID = " + std::to_string(registered.detailIds[0]),
                               "OriginalSize"),
              "A3");

    // From here the test acts as the device and takes everything in the folder, which lets each
    // detail finish.
    deviceTakesDrawings();
    for (long long detail : registered.detailIds) {
        ASSERT_TRUE(reaches(detail, 3)) << detail;
        EXPECT_EQ(history(detail), (std::vector<int>{6, 9, 4, 11, 3})) << detail;
        EXPECT_FALSE(detailColumn(detail, "OutputTime").empty());
    }
    EXPECT_TRUE(waitFor([&] { return placedFiles(hotFolder()).empty(); }));  // tickets the device left behind
    const std::string header = "select LastPrintTime, ServerStatus, FileNum from t_header where ObjectID = " +
                               std::to_string(registered.headerId);
    EXPECT_FALSE(registrar->value(header, "LastPrintTime").empty());
    // The header's ServerStatus follows its details to 3, and LastPrintTime is set.
    EXPECT_EQ(registrar->value(header, "ServerStatus"), "3");
    EXPECT_EQ(handOffs(), 0);
}

TEST_F(SpoolerFolderTest, PausedJobsAreTakenBackFromTheDeviceAndResumedOnesSentAgain) {
    // Each case pauses in a different way: by the job screen's statement, or by a deletespooldata
    // request for PrinterID 1 and OwnerID 2. Every case registers a fresh job.
    struct Case {
        const char* how;
        std::function<void(long long detail)> pause;
    };
    const std::vector<Case> cases{
        {"job screen", [&](long long detail) { ASSERT_TRUE(registrar->sql({pauseStatement(detail)}, false).success()); }},
        {"deletespooldata", [&](long long) {
             auto request = makeRequest("PMSSV", "deletespooldata");
             GfxNode* spool = request.request->spawn("DeleteSpool");
             spool->setAttr("PrinterID", "1");
             spool->setAttr("OwnerID", "2");
             ASSERT_TRUE(exchange(port(), request).success());
         }}};
    for (const Case& c : cases) {
        PlannedJob job;
        job.drawings = {{drawing("C-3001.tif"), 1, 1, {}, {}, {}}};
        const RegisteredJob registered = registrar->registerJob(job);
        const long long detail = registered.detailIds[0];
        const std::string name = deviceName(registered, 0, ".tif");
        ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).contains(name); })) << c.how;

        c.pause(detail);
        // Pausing takes the placed files back out of the folder, sets status 7 and leaves no
        // hand-off recorded.
        EXPECT_TRUE(waitFor([&] { return placedFiles(hotFolder()).empty(); })) << c.how;
        EXPECT_EQ(status(detail), 7) << c.how;
        EXPECT_EQ(handOffs(), 0) << c.how;

        ASSERT_TRUE(registrar->sql(resumeStatements(detail)).success()) << c.how;
        ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).contains(name); })) << c.how;
        deviceTakesDrawings();
        EXPECT_TRUE(reaches(detail, 3)) << c.how;
        // After the resume the detail runs the whole path a second time: 6, 9, 4, 11, and this
        // time on to 3.
        EXPECT_EQ(history(detail), (std::vector<int>{6, 9, 4, 11, 7, 6, 9, 4, 11, 3})) << c.how;
    }
}

TEST_F(SpoolerFolderTest, CancelledJobsNeverReachTheDevice) {
    // A job for an hour from now waits as 時刻指定待機中 and is cancelled there; a job at
    // the device is paused (taken back) and then cancelled.
    PlannedJob later;
    // Scheduled an hour ahead, the job parks at status 10 and is cancelled while still there.
    later.scheduleTime = db::formatServerTime(std::chrono::system_clock::now() + std::chrono::hours(1));
    later.drawings = {{drawing("A-1002.pdf"), 1, 1, {}, {}, {}}};
    const RegisteredJob waiting = registrar->registerJob(later);
    ASSERT_TRUE(reaches(waiting.detailIds[0], 10));
    ASSERT_TRUE(registrar->sql(cancelStatements(waiting.detailIds[0])).success());

    PlannedJob now;
    now.drawings = {{drawing("A-1001.tif"), 1, 1, {}, {}, {}}};
    const RegisteredJob atDevice = registrar->registerJob(now);
    ASSERT_TRUE(reaches(atDevice.detailIds[0], 11));
    ASSERT_TRUE(registrar->sql({pauseStatement(atDevice.detailIds[0])}, false).success());
    ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).empty(); }));
    ASSERT_TRUE(registrar->sql(cancelStatements(atDevice.detailIds[0])).success());

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a device look and a rescan's wake-up
    EXPECT_EQ(status(waiting.detailIds[0]), 8);
    EXPECT_EQ(status(atDevice.detailIds[0]), 8);
    // The waiting job goes straight from 10 to 8 and was never converted; the job that was at the
    // device is only checked for its final status.
    EXPECT_EQ(history(waiting.detailIds[0]), (std::vector<int>{6, 10, 8}));
    EXPECT_TRUE(placedFiles(hotFolder()).empty());
    EXPECT_EQ(handOffs(), 0);
}

TEST_F(SpoolerFolderTest, TimeSpecifiedJobPrintsWhenItsTimeComes) {
    PlannedJob job;
    // Two seconds ahead: while at status 10 RecvTime is still empty, and it is filled in when the
    // job moves on to 11.
    job.scheduleTime = db::formatServerTime(std::chrono::system_clock::now() + std::chrono::seconds(2));
    job.drawings = {{drawing("A-1002.pdf"), 1, 1, {}, {}, {}}};
    const RegisteredJob registered = registrar->registerJob(job);
    ASSERT_TRUE(reaches(registered.detailIds[0], 10));
    EXPECT_TRUE(detailColumn(registered.detailIds[0], "RecvTime").empty());
    ASSERT_TRUE(reaches(registered.detailIds[0], 11));
    EXPECT_FALSE(detailColumn(registered.detailIds[0], "RecvTime").empty());
}

TEST_F(SpoolerFolderTest, UnwritableHotFolderIsAnErrorUntilThePrinterIsRestarted) {
    // Permissions do not bind the superuser: a file where the folder should be does.
    fs::remove_all(hotFolder());
    // A regular file now sits where the hot folder should be, so any write into the folder fails.
    std::ofstream(hotFolder()) << "not a folder";

    PlannedJob job;
    job.drawings = {{drawing("A-1002.pdf"), 1, 1, {}, {}, {}}};
    const RegisteredJob registered = registrar->registerJob(job);
    const long long detail = registered.detailIds[0];
    // The failure becomes status -1 with error code 5, and ErrorDetail quotes the folder path.
    ASSERT_TRUE(reaches(detail, -1));
    EXPECT_NE(detailColumn(detail, "ErrorDetail").find("ホットフォルダ \"" + hotFolder().string() + "\""), std::string::npos)
        << detailColumn(detail, "ErrorDetail");
    EXPECT_EQ(detailColumn(detail, "ErrorCode"), "5");

    auto states = makeRequest("PMSSV", "getpinfo");
    states.request->spawn("PrinterList")->spawn("Printer")->setAttr("shortname", "PLOTTER-A");
    const std::string state = exchange(port(), states).node().getChild("PrinterStatusList/Printer")->getAttrOr("status");
    // rfind with start position 0 returns 0 only when the state begins with the given prefix.
    EXPECT_EQ(state.rfind("エラー：ホットフォルダ", 0), 0u) << state;

    // The real folder is restored before the restart; restarting printer 1 then reports no device
    // problem and sends the errored detail back through 6, as the final history shows.
    fs::remove(hotFolder());
    fs::create_directories(hotFolder());
    auto restart = makeRequest("PMSSV", "restartprinter");
    restart.request->spawn("PrinterIDList")->spawn("PrinterID")->setAttr("ID", "1");
    const Answer restarted = exchange(port(), restart);
    EXPECT_EQ(restarted.attr("Count"), "1");
    EXPECT_EQ(restarted.attr("DeviceMessage"), "");
    ASSERT_TRUE(reaches(detail, 11));
    deviceTakesDrawings();
    EXPECT_TRUE(reaches(detail, 3));
    EXPECT_EQ(history(detail), (std::vector<int>{6, 9, 4, -1, 6, 9, 4, 11, 3}));
}

TEST_F(SpoolerFolderTest, CoverSheetGoesFirstAndUnboundDetailsTakeTheirDepartmentsPrinter) {
    // 製造部 has PLOTTER-A first: a detail registered without a printer goes there.
    PlannedJob job;
    job.department = "製造部";
    job.departmentId = 2;
    job.coverSheet = "SOUHU1";
    job.layoutFolder = data.root() / "layouts";
    // A printer of -1 leaves the detail unbound, so it takes 製造部's first printer, PrinterID 1.
    job.drawings = {{drawing("B-2001.tif"), 1, -1, {}, {}, {}}};
    const RegisteredJob registered = registrar->registerJob(job);
    // The cover sheet is the last detail id, while its device files are named by registered index
    // 1.
    const long long cover = registered.detailIds.back();
    ASSERT_TRUE(reaches(cover, 11)) << detailColumn(cover, "ErrorDetail");
    ASSERT_TRUE(reaches(registered.detailIds[0], 11)) << detailColumn(registered.detailIds[0], "ErrorDetail");
    EXPECT_EQ(detailColumn(registered.detailIds[0], "PrinterID"), "1");

    const auto ticket = readTicket(hotFolder() / deviceName(registered, 1, ".xml"));
    EXPECT_EQ(ticket->getChild("TarnwickJob/CoverSheet")->getAttrOr("Layout"), "SOUHU1");
    EXPECT_TRUE(placedFiles(hotFolder()).contains(deviceName(registered, 1, ".lay")));
    // Rows of status_log at status 11, ordered by rowid, give the order in which details reached
    // the device: the cover first.
    const std::string order = registrar->value(
        "select group_concat(DetailID) as IDs from (select DetailID from status_log where Status = 11 order by rowid)", "IDs");
    EXPECT_EQ(order, std::to_string(cover) + "," + std::to_string(registered.detailIds[0]));
}

TEST_F(SpoolerFolderTest, WhatCannotBePrintedGoesToErrorInWords) {
    // Files the server must not or cannot print, and a department whose printers an
    // administrator took away.
    JobRegistrar admin(port(), "admin", "admin");
    // Removing group 3's printers leaves 品質保証部 with none, which the third case depends on.
    ASSERT_TRUE(admin.sql({"delete from m_group_printer where GroupID = 3"}, false).success());
    struct Case {
        std::string dataSource;
        long long printer;
        const char* code;
        std::string words;
    };
    const std::string missing = (data.root() / "files" / "gone.tif").string();
    // The cases are a path outside the allowed folders (code 3), a file that does not exist (code
    // 2), and no printer at all (code 10); each must end at -1 with exactly these words.
    for (const Case& c : {Case{"/etc/passwd", 1, "3", "図面ファイル \"/etc/passwd\" はサーバーが出力に使えるフォルダの外にあります。"},
                          Case{missing, 1, "2", "図面ファイル \"" + missing + "\" がサーバーにありません。"},
                          Case{"", -1, "10", "出力先プリンタが決まっていません（部署 [品質保証部] にプリンタがありません）。"}}) {
        PlannedJob job;
        job.department = "品質保証部";
        job.departmentId = 3;
        job.drawings = {{drawing("A-1002.pdf"), 1, c.printer, {}, {}, c.dataSource}};
        const long long detail = registrar->registerJob(job).detailIds[0];
        ASSERT_TRUE(reaches(detail, -1)) << c.words;
        EXPECT_EQ(detailColumn(detail, "ErrorCode"), c.code) << c.words;
        EXPECT_EQ(detailColumn(detail, "ErrorDetail"), c.words);
    }
    // None of the failing cases may have placed anything in the folder.
    EXPECT_TRUE(placedFiles(hotFolder()).empty());
}

}  // namespace
}  // namespace tarnwickd::testing
