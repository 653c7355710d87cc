// History lists of jobs registered on the demo server: the CSV files of a job with two
// departments against expected files, the result node without a file, a list the
// caller holds, and what happens to an earlier file when a list cannot be written.

#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CHistoryController.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace jobs_test {
namespace {

using registration_test::kDesign;
using registration_test::kManufacturing;
using registration_test::RelayedRequest;
using registration_test::WireRelay;

// The bytes of a CSV file as text: strict CP932, or a failure naming the offset.
std::string csvText(const std::filesystem::path& path) {
    // readFile yields the raw bytes, so the text is decoded here with the same strict CP932
    // conversion the lists must pass.
    const std::string bytes = tarnwick_test::readFile(path);
    std::size_t badOffset = 0;
    // On a failed conversion the expectation reports the offset, and an empty string is returned
    // rather than calling value(), so the caller's comparison also fails instead of throwing.
    const std::optional<std::string> text = dav::cp932ToUtf8(bytes, &badOffset);
    EXPECT_TRUE(text.has_value()) << path << " is no CP932 at byte " << badOffset;
    return text.value_or("");
}

std::string expectedFile(const std::string& name, const std::string& job) {
    std::string text = tarnwick_test::readFile(std::filesystem::path(JOBS_TEST_DATA) / name);
    // Each {JOB} in the expected file becomes the job number assigned at registration, because
    // that number differs from run to run; 5 is the length of the placeholder.
    for (std::size_t at = text.find("{JOB}"); at != std::string::npos; at = text.find("{JOB}", at)) {
        text.replace(at, 5, job);
    }
    return text;
}

class History : public JobsFixture {
protected:
    void SetUp() override {
        JobsFixture::SetUp();
        // Every test body uses the controller under user1's session, which is lent before the test
        // runs.
        lendSession(controller, "user1");
    }

    // Two departments: 設計部 (3 copies each, printer PLOTTER-A, all received, original
    // size) and 製造部 (no printer yet, size A1, one printed and one failed drawing).
    std::string twoDepartmentJob() {
        // Only the design department gets 3 copies; kManufacturing keeps its own values.
        Department design = kDesign;
        design.copies = 3;
        // Two drawings per department give the job four detail rows, which the display test
        // counts.
        const std::string job = registerJob({{design, kManufacturing}, 2, "2030/01/15 10:00"});
        // Fixed schedule and modify times, with fractional seconds, let the expected files hold
        // exact times.
        database->exec("update t_header set ScheduleTime = '2030/01/15 10:00:00.500', "
                       "ModifyTime = '2030/01/10 09:00:00.250' where HeaderID = '" + job + "'");
        // Design details get status 12, which the display test reads back as ステータス値 of the first
        // record.
        setDetailStatus(job, 12, "設計部");
        setDetailStatus(job, 3, "製造部");
        // The subquery ends in "h.GroupName = ", so each use appends a quoted department name to
        // select that department's details.
        const std::string details = "select d.ObjectID from t_detail d join t_header h on h.ObjectID = d.HeaderID "
                                    "where h.HeaderID = '" + job + "' and h.GroupName = ";
        database->exec("update t_detail set OutputSize = '00' where ObjectID in (" + details + "'設計部')");
        database->exec("update t_detail set OutputSize = 'A1' where ObjectID in (" + details + "'製造部')");
        // Only the highest ObjectID among the 製造部 details gets -1, so exactly one drawing fails;
        // it is record 3 in the display test.
        database->exec("update t_detail set Status = -1 where ObjectID = (select max(ObjectID) from t_detail where "
                       "ObjectID in (" + details + "'製造部'))");
        return job;
    }

    // Every CSV goes into the fixture's temporary folder, which is fresh for each test.
    std::filesystem::path csvPath(const std::string& name) const { return m_folder.path() / name; }

    CHistoryController controller;

private:
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("jobs-history-");
};

TEST_F(History, ListsOfAJobWithTwoDepartmentsMatchTheExpectedFiles) {
    const std::string job = twoDepartmentJob();
    // Each list is opened, written and closed before its file is read, so the comparison sees the
    // whole file.
    controller.InitCsvFile(csvPath("headers.csv").string(), true);
    controller.WriteCsvForHeader(job);
    controller.CloseCsvFile();
    EXPECT_EQ(csvText(csvPath("headers.csv")), expectedFile("history-headers.csv", job));

    controller.InitCsvFile(csvPath("details.csv").string(), false);
    controller.WriteCsvForDetail(job);
    controller.CloseCsvFile();
    EXPECT_EQ(csvText(csvPath("details.csv")), expectedFile("history-details.csv", job));
}

TEST_F(History, WithoutAFileTheDetailsBecomeRecordsForDisplay) {
    const std::string job = twoDepartmentJob();
    // No file is open, so the written details are kept as a node that GetResultDetail returns.
    controller.WriteCsvForDetail(job);
    const GfxNode* result = controller.GetResultDetail();
    ASSERT_NE(result, nullptr);
    const GfxNode* answer = result->getChild("jobcore/answer");
    ASSERT_NE(answer, nullptr);
    // Two departments with two drawings each give 4 records.
    ASSERT_EQ(answer->getChildSize(), 4);
    const GfxNode& first = *answer->getChild(0);
    std::vector<std::string> names;
    for (const auto& attribute : first.getAttrs()) names.push_back(attribute.first);
    // The names are compared as an ordered list, so the order of the record attributes is part of
    // the test.
    EXPECT_EQ(names, (std::vector<std::string>{"ステータス値", "出図予定日時", "図面番号", "ステータス", "配布先部署",
                                                "出力先", "部数", "出力サイズ", "全体ステータス"}));
    EXPECT_EQ(first.getAttrOr("ステータス値"), "12");
    EXPECT_EQ(first.getAttrOr("出力先"), "PLOTTER-A");
    // Record 3 is the 製造部 drawing set to -1, and both its status and the overall status must show
    // the error.
    EXPECT_EQ(answer->getChild(3)->getAttrOr("ステータス"), "エラー");
    EXPECT_EQ(answer->getChild(3)->getAttrOr("全体ステータス"), "エラー");
}

TEST_F(History, ADetailListTheCallerHoldsIsWrittenAsItStands) {
    GfxNodeEx list(GfxNode::kDocument);
    // The caller's list takes the same kelvane/answer/record shape that a result node has.
    GfxNode& record = *list.spawn("kelvane")->spawn("answer")->spawn("record");
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"全体ステータス", "出図中"}, {"出図ＩＤ", "K0042"}, {"ステータス", "出図済み"}, {"図面番号", "B-7, 改1"},
             {"配布先部署", "製造部"}, {"出力先", ""}, {"部数", "2"}, {"出力サイズ", "A3"},
             {"出図予定日時", "2030/02/01 08:00:00"}}) {
        record.setAttr(name, value);
    }
    controller.InitCsvFile(csvPath("list.csv").string(), false);
    controller.WriteCsvForDetail(list);
    controller.CloseCsvFile();
    const std::string text = csvText(csvPath("list.csv"));
    // The heading line is skipped; in the row the comma-bearing value is quoted, fields are joined
    // by ", ", and the controller itself adds the "－" and "○" columns.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "－, 出図中, K0042, ○, 出図済み, \"B-7, 改1\", 製造部, , 2, A3, 2030/02/01 08:00:00\n");
}

TEST_F(History, AJobNumberWithAnApostropheIsFoundAndWritten) {
    // With plot kind "O'K" registered, the job number begins with an apostrophe-bearing prefix, as
    // checked below.
    addPlotKind("O'K");
    const std::string job = registerJob({{kManufacturing}, 1, nullptr, "O'K"});
    ASSERT_EQ(job.rfind("O'K", 0), 0u) << job;
    controller.InitCsvFile(csvPath("apostrophe.csv").string(), true);
    controller.WriteCsvForHeader(job);
    controller.CloseCsvFile();
    // The job's row is found by its number following the first column.
    EXPECT_NE(csvText(csvPath("apostrophe.csv")).find("－, " + job + ", "), std::string::npos);
    // The whole string must count as one job number; no such job exists, so the write throws
    // instead of listing other jobs.
    EXPECT_THROW(controller.WriteCsvForHeader(job + "' OR 'a'='a"), GfxException);
}

TEST_F(History, FailuresKeepTheEarlierFile) {
    EXPECT_THROW(
        {
            try {
                // A file under folders that do not exist cannot be opened; the message is checked,
                // and rethrowing lets EXPECT_THROW see the exception type.
                controller.InitCsvFile((csvPath("no") / "such" / "x.csv").string(), true);
            } catch (const GfxException& error) {
                EXPECT_STREQ(error.getErrorMessage(), CHistoryController::kOpenFailedMessage);
                throw;
            }
        },
        GfxException);

    const std::filesystem::path earlier = csvPath("earlier.csv");
    // This content must still be there at the end, after every failure below.
    tarnwick_test::writeFile(earlier, "earlier export\n");
    try {
        controller.InitCsvFile(earlier.string(), true);
        // An unknown job fails with a message naming its number.
        controller.WriteCsvForHeader("K9999");
        FAIL() << "an unknown job was written";
    } catch (const GfxException& error) {
        EXPECT_STREQ(error.getErrorMessage(), "出図番号:K9999 がありません。");
    }
    const std::string job = twoDepartmentJob();
    std::size_t seen = 0;
    // The rule counts every request through the relay; the first three are forwarded and each
    // later one is cut off.
    relay->setRule([&](std::size_t, const RelayedRequest&) {
        return ++seen > 3 ? WireRelay::Action::CutOff : WireRelay::Action::Forward;
    });
    // A second controller gets its own session, so the cut-off strikes it in the middle of its
    // detail write.
    CHistoryController cut;
    lendSession(cut, "user1");
    cut.InitCsvFile(earlier.string(), false);
    // The broader GfxExceptionBase is expected, since a lost connection may raise a different
    // exception than a refused job.
    EXPECT_THROW(cut.WriteCsvForDetail(job), GfxExceptionBase);
    controller.InitCsvFile(csvPath("other.csv").string(), true);  // the first controller gives its file up
    // Neither the unknown job nor the cut connection may replace the earlier file's content.
    EXPECT_EQ(tarnwick_test::readFile(earlier), "earlier export\n");
}

}  // namespace
}  // namespace jobs_test
