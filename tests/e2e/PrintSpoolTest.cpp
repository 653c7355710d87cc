// Jobs that TarnwickPrint registers, printed by tarnwickd's spooler into PLOTTER-A's
// hot folder while the test plays the plotter: every status in order, the copies on
// the ticket, the job screen's pause, cancel and resume, a hot folder that cannot be
// written until the printer is restarted, and a server killed while it hands a job over.

#include <signal.h>
#include <sqlite3.h>

#include <set>

#include "PrintRunFixture.h"
#include "dav/GfxException.h"
#include "dav/GfxSax2.h"
#include "server/JobScreenStatements.h"
#include "server/WireClient.h"
#include "support/Eventually.h"
#include "support/HotFolderDevice.h"
#include "support/Loopback.h"
#include "support/StatusLog.h"

namespace print_e2e {
namespace {

using tarnwick_test::placedFiles;
using tarnwick_test::waitFor;
namespace wire = tarnwickd::testing;

// Adds the status log to the data folder's tarnwick.db as the server's setup hook. A failed open
// or exec throws, so no test runs against a server whose history it cannot read. The handle is
// closed on that path too, because sqlite3_open can return a handle even when it fails.
void installStatusLog(const fs::path& dataFolder) {
    sqlite3* database = nullptr;
    if (sqlite3_open((dataFolder / "tarnwick.db").c_str(), &database) != SQLITE_OK ||
        sqlite3_exec(database, tarnwick_test::kStatusLogSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("cannot add the status log");
    }
    sqlite3_close(database);
}

// A demo server that prints, one per test program, with the status log.
const tarnwick_test::DemoServer& printingServer() {
    // A function-local static, started on the first call and shared by every PrintSpool test in
    // the program. Earlier tests' jobs therefore stay in its database, and each query here is
    // narrowed to one job or detail.
    static const tarnwick_test::DemoServer server(tarnwick_test::DemoServer::Spooler::On, installStatusLog);
    return server;
}

// Fixture over the shared printing server. registerPlot creates a job, detailsOf and column read
// its rows, reaches and history follow its status, send plays the job screen and
// deviceTakesDrawings plays the plotter.
class PrintSpool : public PrintRunFixture {
protected:
    PrintSpool() : PrintRunFixture(printingServer()) {}

    fs::path hotFolder() const { return server().dataFolder() / "printers" / "PLOTTER-A"; }

    // Registers a plot of the drawings for 設計部 (PLOTTER-A); copies per drawing.
    std::string registerPlot(const std::vector<std::pair<fs::path, int>>& drawings) {
        std::string list;
        std::string cells;
        // Serials run from 1 in list order, and each gets an OutputControl with its own copies.
        // For example, {{A-1.tif, 2}, {A-2.pdf, 1}} gives serial 1 with Copies="2" and serial 2
        // with Copies="1".
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            const std::string serial = std::to_string(i + 1);
            list += drawingXml(drawings[i].first, serial);
            cells += "<OutputControl SerialNo=\"" + serial + "\"><BasicInformation Copies=\"" +
                     std::to_string(drawings[i].second) + "\"/></OutputControl>";
        }
        const ToolRun run = print(plot("plan.xml", plotXml("<PlotKind>K</PlotKind>", list, departmentsXml({"設計部"}),
                                                           "<DepartmentCode DeptName=\"設計部\">" + cells +
                                                               "</DepartmentCode>")));
        // EXPECT rather than ASSERT, because the helper returns a value. Callers see a failed run
        // again through their own checks on the job and its details.
        EXPECT_EQ(run.status, 0) << run.err << logText();
        std::string job = jobNumberOf(run);
        EXPECT_FALSE(job.empty()) << run.out << run.err;
        return job;
    }

    // The job's drawing details, in drawing order.
    std::vector<std::string> detailsOf(const std::string& job) const {
        std::vector<std::string> details;
        // Joins each detail to its header, picks the header by job number and orders by EntryNo,
        // so index 0 is the first drawing registered.
        for (const auto& row : query("SELECT d.ObjectID FROM t_detail d JOIN t_header h ON h.ObjectID = d.HeaderID "
                                     "WHERE h.HeaderID = '" + job + "' ORDER BY d.EntryNo")) {
            details.push_back(row.at(0));
        }
        return details;
    }
    std::string column(const std::string& detail, const std::string& name) const {
        const Rows rows = query("SELECT " + name + " FROM t_detail WHERE ObjectID = " + detail);
        // A missing row reads as an empty string rather than throwing, so reaches just keeps
        // waiting.
        return rows.empty() ? std::string() : rows[0][0];
    }
    bool reaches(const std::string& detail, const std::string& status) const {
        // True once Status equals the given status within waitFor's wait, and false if waitFor
        // gives up.
        return waitFor([&] { return column(detail, "Status") == status; });
    }
    // Every status the detail passed through, in status_log rowid order and joined by commas, e.g.
    // "6,9,4,11,3".
    std::string history(const std::string& detail) const {
        return query("SELECT group_concat(Status) FROM (SELECT Status FROM status_log WHERE DetailID = " + detail +
                     " ORDER BY rowid)")
            .at(0)
            .at(0);
    }
    // The job screen's statements go over the wire, as the client sends them (and so wake the spooler).
    void send(const std::vector<std::string>& statements, bool transaction) const {
        // Opens a session per call. The multi-statement cancel and resume go as
        // execsqltransaction; a single pause goes as plain execsql.
        const auto session = wire::sessionOf(static_cast<unsigned short>(server().port()));
        auto request = wire::makeRequest("BBS", transaction ? "execsqltransaction" : "execsql", session);
        GfxNode* list = request.request->spawn("SqlList");
        for (const auto& statement : statements) list->spawn("Sql")->setAttr("value", statement);
        ASSERT_TRUE(wire::exchange(static_cast<unsigned short>(server().port()), request).success());
    }
    // Plays the plotter picking up the placed files. Tests wait for status "3" only after calling
    // it.
    void deviceTakesDrawings() const { tarnwick_test::takeDrawings(hotFolder()); }
    std::string placed(const std::string& job, const std::string& detail, const std::string& extension) const {
        // The placed name is the job, a hyphen, the detail's ObjectID and the extension, e.g. job
        // "J" and detail "17" give "J-17.tif".
        return job + "-" + detail + extension;
    }
};

TEST_F(PrintSpool, RegisteredPlotIsPrintedThroughEveryStatusWithItsCopies) {
    const std::string job = registerPlot({{tiff("A-1.tif"), 2}, {pdf("A-2.pdf"), 1}});
    const auto details = detailsOf(job);
    ASSERT_EQ(details.size(), 2u);
    // Both drawings must appear under their own extensions. On timeout, the first detail's
    // ErrorDetail is printed.
    ASSERT_TRUE(waitFor([&] {
        return placedFiles(hotFolder()).contains(placed(job, details[0], ".tif")) &&
               placedFiles(hotFolder()).contains(placed(job, details[1], ".pdf"));
    })) << column(details[0], "ErrorDetail");

    // Each drawing has an XML ticket with the same base name beside it, carrying the copies given
    // at registration.
    GfxNodeEx ticket(GfxNode::kDocument);
    GfxSax2(ticket).parseFile((hotFolder() / placed(job, details[0], ".xml")).string());
    EXPECT_EQ(ticket.getChild("TarnwickJob/Output")->getAttrOr("Copies"), "2");
    EXPECT_EQ(ticket.getChild("TarnwickJob/Drawing")->getAttrOr("Size"), "A4");
    GfxNodeEx second(GfxNode::kDocument);
    GfxSax2(second).parseFile((hotFolder() / placed(job, details[1], ".xml")).string());
    EXPECT_EQ(second.getChild("TarnwickJob/Output")->getAttrOr("Copies"), "1");
    EXPECT_EQ(second.getChild("TarnwickJob/Output")->getAttrOr("Rotate"), "LEFT");  // 設計部 turns A3 left

    deviceTakesDrawings();
    for (const auto& detail : details) {
        ASSERT_TRUE(reaches(detail, "3")) << detail;
        EXPECT_EQ(history(detail), "6,9,4,11,3") << detail;
    }
    // The header follows its details: ServerStatus is "3", and the IS NOT NULL test gives "1" once
    // LastPrintTime is set.
    EXPECT_EQ(query("SELECT ServerStatus, LastPrintTime IS NOT NULL FROM t_header WHERE HeaderID = '" + job + "'"),
              (Rows{{"3", "1"}}));
}

TEST_F(PrintSpool, JobScreenPausesCancelsAndResumes) {
    const std::string job = registerPlot({{tiff("B-1.tif"), 1}, {tiff("B-2.tif"), 1}});
    const auto details = detailsOf(job);
    ASSERT_EQ(details.size(), 2u);
    // Both details must sit at "11", the status each held just before "3" in the previous test.
    for (const auto& detail : details) ASSERT_TRUE(reaches(detail, "11")) << column(detail, "ErrorDetail");

    // Both paused: taken back from the plotter. The first cancelled, the second resumed.
    for (const auto& detail : details) send({wire::pauseStatement(std::stoll(detail))}, false);
    // Pausing takes both files back out of the hot folder before cancel and resume are sent.
    ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).empty(); }));
    send(wire::cancelStatements(std::stoll(details[0])), true);
    send(wire::resumeStatements(std::stoll(details[1])), true);

    ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).contains(placed(job, details[1], ".tif")); }));
    deviceTakesDrawings();
    ASSERT_TRUE(reaches(details[1], "3"));
    EXPECT_EQ(column(details[0], "Status"), "8");
    // Both histories share the pause's "7". The cancelled detail then ends at "8", while the
    // resumed one goes round 6,9,4,11 again before "3".
    EXPECT_EQ(history(details[0]), "6,9,4,11,7,8");
    EXPECT_EQ(history(details[1]), "6,9,4,11,7,6,9,4,11,3");
}

TEST_F(PrintSpool, UnwritableHotFolderIsAnErrorUntilThePrinterIsRestarted) {
    fs::remove_all(hotFolder());
    // A regular file at the hot folder's path makes the spooler's write fail.
    tarnwick_test::writeFile(hotFolder(), "a file where the folder should be");
    const std::string job = registerPlot({{pdf("C-1.pdf"), 1}});
    const std::string detail = detailsOf(job).at(0);
    ASSERT_TRUE(reaches(detail, "-1"));
    // The message names the path and says it is not a folder.
    EXPECT_EQ(column(detail, "ErrorDetail"), "ホットフォルダ \"" + hotFolder().string() + "\" はフォルダではありません。");

    fs::remove(hotFolder());
    fs::create_directories(hotFolder());
    // A restartprinter request for printer ID 1, sent with no session.
    auto restart = wire::makeRequest("PMSSV", "restartprinter");
    restart.request->spawn("PrinterIDList")->spawn("PrinterID")->setAttr("ID", "1");
    ASSERT_TRUE(wire::exchange(static_cast<unsigned short>(server().port()), restart).success());
    ASSERT_TRUE(waitFor([&] { return placedFiles(hotFolder()).contains(placed(job, detail, ".pdf")); }));
    deviceTakesDrawings();
    EXPECT_TRUE(reaches(detail, "3"));
    // "-1" follows "4", and after the restart the detail starts again from "6".
    EXPECT_EQ(history(detail), "6,9,4,-1,6,9,4,11,3");
}

// A server of its own, killed with SIGKILL while its spooler hands the job over, then
// started again on the same data folder.
TEST_F(PrintSpool, KilledServerResumesWithoutLosingOrDoublingADrawing) {
    // A data folder of its own, initialised with the demo data, so the shared server's folder is
    // left alone.
    const fs::path data = in().parent_path() / "killed-server";
    ASSERT_EQ(twplatform::runProcess({TARNWICKD_PROGRAM, {"init", data.string(), "--demo"}}).exit.code, 0);
    // Plays the plotter for that folder and counts how often each file is taken.
    tarnwick_test::HotFolderDevice device(data / "printers" / "PLOTTER-A");
    // Starts serve on a loopback port and polls a login. A GfxExceptionBase while the server is
    // still starting counts as not ready yet.
    auto serve = [&](int port) {
        auto process = twplatform::Process::start(
            {TARNWICKD_PROGRAM, {"serve", data.string(), "--listen", "127.0.0.1:" + std::to_string(port)}});
        waitFor([&] {
            try {
                return wire::login(static_cast<unsigned short>(port), "user1", "pass1").success();
            } catch (const GfxExceptionBase&) {
                return false;
            }
        });
        return process;
    };

    std::vector<std::pair<fs::path, int>> drawings;
    for (int i = 1; i <= 30; ++i) drawings.emplace_back(tiff("D-" + std::to_string(i) + ".tif"), 1);
    const int firstPort = tarnwick_test::freeLoopbackPort();
    std::string job;
    {
        twplatform::Process first = serve(firstPort);
        nameServer(firstPort);
        job = registerPlot(drawings);
        ::kill(first.pid(), SIGKILL);
        first.wait();
    }
    ASSERT_FALSE(job.empty());
    const int secondPort = tarnwick_test::freeLoopbackPort();
    twplatform::Process second = serve(secondPort);
    const auto session = wire::sessionOf(static_cast<unsigned short>(secondPort));
    // Counts this job's details whose Status is not 3; "0" means every drawing was printed.
    const std::string unprinted = "select count(*) as N from t_detail d join t_header h on h.ObjectID = d.HeaderID "
                                  "where h.HeaderID = '" + job + "' and d.Status <> 3";
    const bool printed = waitFor([&] {
        auto request = wire::makeRequest("BBS", "execsql", session);
        request.request->spawn("SqlList")->spawn("Sql")->setAttr("value", unprinted);
        const auto answer = wire::exchange(static_cast<unsigned short>(secondPort), request);
        return answer.success() && answer.record(0)->getAttrOr("N") == "0";
    }, std::chrono::seconds(60));
    ::kill(second.pid(), SIGTERM);
    second.wait();
    ASSERT_TRUE(printed);

    // Each drawing must be taken exactly once: as many taken names as drawings, and no name taken
    // twice.
    const auto taken = device.taken();
    EXPECT_EQ(taken.size(), drawings.size());
    for (const auto& [name, times] : taken) EXPECT_EQ(times, 1) << name;
}

}  // namespace
}  // namespace print_e2e
