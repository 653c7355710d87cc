// The spooler printing to PLOTTER-B through CUPS: against a private cupsd (skipped
// where cupsd cannot run), a queue it does not have, and a scheduler that is not there.

#include <fstream>
#include <map>
#include <sstream>

#include "JobScreenStatements.h"
#include "PrivateCups.h"
#include "SpoolerTestSupport.h"
#include "dav/GfxHex.h"
#include "spooler/CupsBackend.h"
#include "spooler/CupsSession.h"

namespace tarnwickd::testing {
namespace {

namespace fs = std::filesystem;

// Asks the server for one printer's state with a getpinfo request that names the printer by
// shortname, and returns the status attribute of the answer's first PrinterStatusList/Printer
// element, or an empty string when the answer has no such element.
std::string stateOf(unsigned short port, const std::string& printer) {
    auto request = makeRequest("PMSSV", "getpinfo");
    request.request->spawn("PrinterList")->spawn("Printer")->setAttr("shortname", printer);
    const Answer answer = exchange(port, request);
    const GfxNode* item = answer.node().getChild("PrinterStatusList/Printer");
    return item ? item->getAttrOr("status") : std::string();
}

// Reads the whole file in binary mode so that a spooled document and its source can be compared
// byte for byte; a file that cannot be opened reads as an empty string.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The attributes of one CUPS job, as text.
std::map<std::string, std::string> jobAttributes(const std::string& server, const std::string& queue, int jobId) {
    // A fresh session per call, so each lookup sees the scheduler's current view of the job; the
    // job-id operation attribute picks the one job.
    spooler::CupsSession cups(server, queue);
    spooler::IppMessage request = cups.newRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    const spooler::IppMessage answer = cups.send(std::move(request));
    std::map<std::string, std::string> attributes;
    // Nameless entries in the answer are separators between attribute groups and are skipped;
    // every other value is rendered as text into a 2048-byte buffer, and a name that repeats keeps
    // only its last value in the map.
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
        if (!ippGetName(a)) continue;
        char value[2048];
        ippAttributeString(a, value, sizeof value);
        attributes[ippGetName(a)] = value;
    }
    return attributes;
}

class SpoolerCupsTest : public SpoolerServerTest {
protected:
    // Without a usable private scheduler every test of this fixture and its subclasses is skipped;
    // otherwise PLOTTER-B is pointed at that scheduler and at whatever queue() names, so a
    // subclass can aim the same device at a different queue.
    void prepareDataFolder() override {
        if (!cups.available()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.problem();
        setDevice("PLOTTER-B", {{"Server", cups.server()}, {"Queue", queue()}});
    }
    virtual std::string queue() const { return "PLOTTER-B"; }

    // Returns the id of the last job in the answer whose name contains "-<detail>.", or 0 when
    // none does; "all" includes completed and canceled jobs, and only id and name are requested to
    // keep the groups small.
    int cupsJobOf(long long detail) {
        // The job's id is kept while it is at the device; afterwards the scheduler knows it by name.
        spooler::CupsSession session(cups.server(), queue());
        spooler::IppMessage request = session.newRequest(IPP_OP_GET_JOBS);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        static const char* const kWanted[] = {"job-id", "job-name"};
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
        const spooler::IppMessage answer = session.send(std::move(request));
        int found = 0;  // the newest job of the detail
        // Each job's attributes are a group of their own, in no fixed order.
        int jobId = 0;
        bool named = false;
        // The leading dash and trailing dot keep detail 42 from matching a name built for detail
        // 142: "-42." is not inside "…-142.tif".
        const std::string infix = "-" + std::to_string(detail) + ".";
        // The loop has no end test of its own: the null attribute past the last one is handled
        // like a separator, so the final group is judged before the function returns.
        for (ipp_attribute_t* a = ippFirstAttribute(answer.get());; a = ippNextAttribute(answer.get())) {
            const char* name = a ? ippGetName(a) : nullptr;
            if (!name) {
                // A group is only accepted once it ends, because the id and the name can come in
                // either order within it.
                if (named) found = jobId;
                if (!a) return found;
                jobId = 0;
                named = false;
            } else if (std::string_view(name) == "job-id") {
                jobId = ippGetInteger(a, 0);
            } else if (std::string_view(name) == "job-name") {
                named = std::string(ippGetString(a, 0, nullptr)).find(infix) != std::string::npos;
            }
        }
    }

    // The private scheduler that every test of this fixture talks to.
    PrivateCups cups;
};

// The drawing is registered together with a cover sheet, so detailIds[0] is the drawing and
// detailIds[1] is the cover.
TEST_F(SpoolerCupsTest, PrintsTheDrawingWithTheTicketsOptions) {
    // 品質保証部 folds landscape drawings (301); this A2 landscape drawing goes onto A3.
    PlannedJob job;
    job.department = "品質保証部";
    job.departmentId = 3;
    job.coverSheet = "SOUHU1";
    job.layoutFolder = data.root() / "layouts";
    job.drawings = {{drawing("B-2001.tif"), 2, 2, {"SCALE_PAPER,A2,0,A3"}, {}, {}}};
    const RegisteredJob registered = registrar->registerJob(job);
    const long long detail = registered.detailIds[0];
    const long long cover = registered.detailIds[1];
    ASSERT_TRUE(reaches(detail, 3)) << detailColumn(detail, "ErrorDetail");
    ASSERT_TRUE(reaches(cover, 3)) << detailColumn(cover, "ErrorDetail");

    // Only the first four statuses and the last one are fixed, because other statuses may be
    // recorded between 11 and the final 3.
    const std::vector<int> statuses = history(detail);
    ASSERT_GE(statuses.size(), 5u);
    EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 4), (std::vector<int>{6, 9, 4, 11}));
    EXPECT_EQ(statuses.back(), 3);

    const int jobId = cupsJobOf(detail);
    ASSERT_GT(jobId, 0);
    const auto attributes = jobAttributes(cups.server(), queue(), jobId);
    EXPECT_EQ(attributes.at("copies"), "2");
    EXPECT_EQ(attributes.at("media"), "iso_a3_297x420mm");
    EXPECT_EQ(attributes.at("fit-to-page"), "true");
    EXPECT_EQ(attributes.at("finishings"), "fold");
    EXPECT_EQ(attributes.at("tarnwick-fold"), "301");
    EXPECT_EQ(attributes.at("job-state"), "completed");
    // The spool file of the job's first document is "d", then the job id padded to five digits,
    // then "-001". For example, job 7 gives "d00007-001". Its bytes must equal the source
    // drawing's bytes.
    char document[32];
    std::snprintf(document, sizeof document, "d%05d-001", jobId);
    EXPECT_EQ(fileText(cups.spool() / document), fileText(drawing("B-2001.tif")));

    // The cover sheet travels as a separate CUPS job; its spooled page must carry the layout name
    // and the job number.
    std::snprintf(document, sizeof document, "d%05d-001", cupsJobOf(cover));
    const std::string page = fileText(cups.spool() / document);
    EXPECT_NE(page.find("送付票 (SOUHU1)"), std::string::npos) << page;
    EXPECT_NE(page.find("出図番号: " + registered.jobNumber), std::string::npos) << page;
    // Once both details are printed, no hand-off may be left recorded.
    EXPECT_EQ(handOffs(), 0);
}

class StoppedCupsQueueTest : public SpoolerCupsTest {
protected:
    std::string queue() const override { return "STOPPED"; }
};

// While the queue is stopped the job waits at status 11, and the printer's state carries the
// queue's reason.
TEST_F(StoppedCupsQueueTest, JobsWaitInAStoppedQueueUntilPausedOrTheQueueIsRestarted) {
    const long long detail = registerForPlotterB();
    ASSERT_TRUE(reaches(detail, 11)) << detailColumn(detail, "ErrorDetail");
    EXPECT_EQ(stateOf(port(), "PLOTTER-B"), "停止中：CUPS キュー \"STOPPED\" が停止しています（Paper jam）。");

    // A pause takes the job back: CUPS cancels it. (印刷待ち is recorded just before the
    // hand-over, so the job may reach the scheduler a moment later.)
    int first = 0;
    // The id of the first CUPS job is captured here, so that after the resume a different job can
    // be told apart from it.
    ASSERT_TRUE(waitFor([&] { return (first = cupsJobOf(detail)) > 0; }));
    ASSERT_TRUE(registrar->sql({pauseStatement(detail)}, false).success());
    EXPECT_TRUE(waitFor([&] { return jobAttributes(cups.server(), queue(), first).at("job-state") == "canceled"; }));
    EXPECT_TRUE(waitFor([&] { return handOffs() == 0; }));
    EXPECT_EQ(status(detail), 7);

    // Resumed, it goes to the queue again; the printer restart starts the queue.
    ASSERT_TRUE(registrar->sql({"Update t_detail set Status = 6, RecvTime = getDate() where ObjectID = " + std::to_string(detail)},
                               false)
                    .success());
    // Requiring an id other than first shows that the resumed detail became a new CUPS job and did
    // not revive the canceled one.
    ASSERT_TRUE(waitFor([&] { return status(detail) == 11 && cupsJobOf(detail) != first; }));
    // Printer ID 2 is the device this test configured as PLOTTER-B; an empty DeviceMessage means
    // the restart found nothing wrong, and starting the queue then lets the job finish.
    auto restart = makeRequest("PMSSV", "restartprinter");
    restart.request->spawn("PrinterIDList")->spawn("PrinterID")->setAttr("ID", "2");
    const Answer restarted = exchange(port(), restart);
    EXPECT_TRUE(restarted.success());
    EXPECT_EQ(restarted.attr("DeviceMessage"), "");
    EXPECT_TRUE(reaches(detail, 3)) << detailColumn(detail, "ErrorDetail");
}

class MissingCupsQueueTest : public SpoolerCupsTest {
protected:
    std::string queue() const override { return "NO-SUCH-QUEUE"; }
};

// The missing queue shows up as error code 6, with a message that names the queue and the server,
// and the printer's state repeats that message after "エラー：".
TEST_F(MissingCupsQueueTest, IsAnErrorInWordsNotACrash) {
    const long long detail = registerForPlotterB();
    ASSERT_TRUE(reaches(detail, -1));
    EXPECT_EQ(detailColumn(detail, "ErrorDetail"),
              "CUPS キュー \"NO-SUCH-QUEUE\" が CUPS サーバー " + cups.server() + " にありません。");
    EXPECT_EQ(detailColumn(detail, "ErrorCode"), "6");
    EXPECT_EQ(stateOf(port(), "PLOTTER-B"), "エラー：" + detailColumn(detail, "ErrorDetail"));
}

// No scheduler at all: the demo's PLOTTER-B pointed at a port nobody listens on.
class UnreachableCupsTest : public SpoolerServerTest {
protected:
    void prepareDataFolder() override {
        // No Queue is given; a freshly free loopback port is meant to have no scheduler behind it,
        // so every connection attempt fails.
        setDevice("PLOTTER-B", {{"Server", "127.0.0.1:" + std::to_string(tarnwick_test::freeLoopbackPort())}});
    }
};

// An unreachable scheduler is error code 7. The restart still counts the printer, and its
// DeviceMessage comes back hex-encoded, so it is decoded before the reason is searched for.
TEST_F(UnreachableCupsTest, IsAnErrorInWordsAndRestartTellsWhy) {
    const long long detail = registerForPlotterB();
    ASSERT_TRUE(reaches(detail, -1));
    EXPECT_EQ(detailColumn(detail, "ErrorCode"), "7");
    EXPECT_NE(detailColumn(detail, "ErrorDetail").find("に接続できません"), std::string::npos)
        << detailColumn(detail, "ErrorDetail");

    auto restart = makeRequest("PMSSV", "restartprinter");
    restart.request->spawn("PrinterIDList")->spawn("PrinterID")->setAttr("ID", "2");
    const Answer restarted = exchange(port(), restart);
    EXPECT_EQ(restarted.attr("Count"), "1");
    EXPECT_NE(gfxHexRestore(restarted.attr("DeviceMessage")).find("に接続できません"), std::string::npos);
}

// A hand-off that a killed tarnwickd left recorded but unconfirmed: the restarted
// spooler finds the job by its name, or learns that it never reached CUPS.
TEST(CupsBackendRecovery, FindsTheJobOfAHandOffByItsName) {
    PrivateCups cups;
    if (!cups.available()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.problem();
    config::DeviceConfig device;
    device.backend = config::DeviceConfig::Backend::Cups;
    device.queue = "PLOTTER-B";
    device.server = cups.server();
    spooler::CupsBackend backend(device);
    spooler::JobTicket ticket;
    ticket.jobNumber = "K0001";
    ticket.detailId = 5;
    ticket.source = fs::path(TARNWICK_SAMPLE_DRAWINGS) / "A-1002.pdf";

    // The device reference becomes the job's name at the scheduler, which is what lets recover
    // find the job later.
    const std::string sent = backend.deviceRef(ticket);
    const spooler::HandOffResult result = backend.handOver(ticket, sent);
    ASSERT_GT(result.deviceJobId, 0);
    // A hand-off recorded as still being handed over, carrying the same reference, is matched to
    // the job that really reached CUPS; with one extra character in the reference no job matches,
    // so recovery reports that it never arrived.
    const auto found = backend.recover({5, 2, "cups", spooler::HandOff::kHandingOver, sent, 0});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->deviceJobId, result.deviceJobId);
    EXPECT_FALSE(backend.recover({5, 2, "cups", spooler::HandOff::kHandingOver, sent + "0", 0}));

    const spooler::HandOff atDevice{5, 2, "cups", spooler::HandOff::kAtDevice, sent, result.deviceJobId};
    // Once the job has printed, withdrawing it reports AlreadyTaken rather than cancelling
    // anything.
    EXPECT_TRUE(waitFor([&] { return backend.poll(atDevice).state == spooler::DeviceProgress::State::Printed; }));
    std::string problem;
    EXPECT_EQ(backend.withdraw(atDevice, problem), spooler::Withdrawal::AlreadyTaken);
}

}  // namespace
}  // namespace tarnwickd::testing
