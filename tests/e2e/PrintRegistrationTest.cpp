// TarnwickPrint registering plot files with tarnwickd: what lands in the database and
// the file store, what is left in the plot folder, and the exit status, for a clean
// run, a run that drops a drawing and runs that are refused.

#include <gtest/gtest.h>

#include <regex>

#include "PrintRunFixture.h"
#include "dav/GfxEncoding.h"
#include "support/PosixRegex.h"

namespace print_e2e {
namespace {

using tarnwick_test::readFile;

// Every line of a run's standard error.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

class PrintRegistration : public PrintRunFixture {
protected:
    // Department, plan, copies and status of every drawing detail of a job, ordered.
    Rows details(const std::string& job) const {
        return query(
            "SELECT h.GroupName, f.PlanID, d.TotalCopies, d.Status FROM t_detail d JOIN t_header h ON d.HeaderID = "
            "h.ObjectID JOIN t_file f ON d.FileID = f.ObjectID WHERE d.IsSoufuFile IS NOT 1 AND h.HeaderID = '" + job +
            "' ORDER BY h.GroupName, f.PlanID");
    }
    // Rows of the job tables, to see that a run added none.
    long jobRows() const { return count("t_header") + count("t_file") + count("t_detail"); }
    // The one file kept in in/Comlog after a failed run: plan_<time>[-n].xml.
    fs::path keptPlotFile(const std::string& stem, const std::string& extension) const {
        std::vector<fs::path> kept;
        const tarnwick_test::PosixRegex name(stem + "_[0-9]{14}(-[0-9]+)?\\" + extension);
        for (const std::string& file : namesIn(in() / "Comlog")) {
            if (name.matches(file)) kept.push_back(in() / "Comlog" / file);
        }
        EXPECT_EQ(kept.size(), 1u) << ::testing::PrintToString(namesIn(in() / "Comlog"));
        return kept.empty() ? fs::path() : kept.front();
    }
};

TEST_F(PrintRegistration, XmlPlotWithTwoDepartmentsAndTwoDrawingsIsRegisteredWhole) {
    const fs::path tif = tiff("A-1001.tif");
    const fs::path pdfFile = pdf("A-1002.pdf");
    const std::string tifBytes = readFile(tif);
    const std::string pdfBytes = readFile(pdfFile);
    const fs::path plan = plot(
        "plan.xml",
        plotXml("<PlotKind>TEST</PlotKind>", drawingXml(tif, "1") + drawingXml(pdfFile, "2"),
                departmentsXml({"設計部", "製造部"}),
                "<DepartmentCode DeptName=\"製造部\"><OutputControl SerialNo=\"2\"><BasicInformation Copies=\"3\"/>"
                "</OutputControl></DepartmentCode>"));

    const ToolRun run = print(plan);
    ASSERT_EQ(run.status, 0) << run.err << logText();
    const std::string job = jobNumberOf(run);
    EXPECT_TRUE(tarnwick_test::PosixRegex("TEST[0-9]{4}").matches(job)) << run.out;
    EXPECT_EQ(run.err, "");

    // One header per department, both stamped with the job number and waiting.
    EXPECT_EQ(query("SELECT GroupName, HeaderID, ServerStatus FROM t_header WHERE HeaderID = '" + job +
                    "' ORDER BY GroupName"),
              (Rows{{"製造部", job, "1"}, {"設計部", job, "1"}}));
    EXPECT_EQ(details(job), (Rows{{"製造部", "A-1001.tif", "1", "6"},
                               {"製造部", "A-1002.pdf", "3", "6"},
                               {"設計部", "A-1001.tif", "1", "6"},
                               {"設計部", "A-1002.pdf", "1", "6"}}));

    // Each drawing was sent once; every file row names a copy in the server's store
    // with the drawing's bytes.
    const Rows files = query(
        "SELECT DISTINCT f.PlanID, f.DataSource, f.ObjectID FROM t_file f JOIN t_detail d ON d.FileID = f.ObjectID "
        "JOIN t_header h ON d.HeaderID = h.ObjectID WHERE h.HeaderID = '" + job + "' ORDER BY f.PlanID, f.ObjectID");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0][1], files[1][1]);
    EXPECT_EQ(files[2][1], files[3][1]);
    const fs::path store = fs::weakly_canonical(server().dataFolder() / "files");
    for (const auto& file : files) {
        EXPECT_EQ(fs::weakly_canonical(file[1]).string().rfind(store.string(), 0), 0u) << file[1];
        EXPECT_EQ(readFile(file[1]), file[0] == "A-1001.tif" ? tifBytes : pdfBytes) << file[1];
    }

    // A clean run leaves its log and nothing else: the plot file and the drawings it
    // sent are gone.
    EXPECT_EQ(namesIn(in() / "Temp"), std::vector<std::string>{});
    ASSERT_EQ(runLogs().size(), 1u);
    EXPECT_EQ(namesIn(in() / "Comlog"), std::vector<std::string>{runLogs()[0].filename().string()});
    EXPECT_FALSE(fs::exists(plan));
    EXPECT_EQ(namesIn(drawings()), std::vector<std::string>{});
    EXPECT_NE(logText().find("4 INFO  => 出図登録完了。出図ID=\"" + job + "\""), std::string::npos) << logText();
}

TEST_F(PrintRegistration, CsvPlotListIsRegisteredAndLeavesNoWorkFiles) {
    const fs::path tif = tiff("C-1.tif");
    const fs::path pdfFile = pdf("C-2.pdf");
    const fs::path plan = plot("list.csv", dav::utf8ToCp932("ファイル名,出図種別,設計部:部数,品質保証部:部数\r\n" +
                                                            tif.string() + ",K,2,1\r\n" + pdfFile.string() +
                                                            ",,1,0\r\n"));
    const ToolRun run = print(plan);
    ASSERT_EQ(run.status, 0) << run.err << logText();
    const std::string job = jobNumberOf(run);
    EXPECT_TRUE(tarnwick_test::PosixRegex("K[0-9]{4}").matches(job)) << run.out;
    EXPECT_EQ(details(job), (Rows{{"品質保証部", "C-1.tif", "1", "6"}, {"設計部", "C-1.tif", "2", "6"},
                               {"設計部", "C-2.pdf", "1", "6"}}));
    // Neither the moved list nor the converted plot command file stays.
    EXPECT_EQ(namesIn(in() / "Temp"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(tmp()), std::vector<std::string>{});
    EXPECT_EQ(runLogs().size(), 1u);
}

TEST_F(PrintRegistration, DistributionPatternGivesTheDepartments) {
    const fs::path tif = tiff("P-1.tif");
    const fs::path plan =
        plot("plan.xml", plotXml("<PlotKind>TEST</PlotKind><DistributionPattern>標準配布</DistributionPattern>",
                                 drawingXml(tif, "1"), ""));
    const ToolRun run = print(plan);
    ASSERT_EQ(run.status, 0) << run.err << logText();
    EXPECT_EQ(details(jobNumberOf(run)), (Rows{{"製造部", "P-1.tif", "1", "6"}, {"設計部", "P-1.tif", "1", "6"}}));
}

TEST_F(PrintRegistration, MissingDrawingIsDroppedAndTheRestRegistered) {
    const fs::path tif = tiff("D-1.tif");
    const fs::path plan = plot("plan.xml", plotXml("<PlotKind>TEST</PlotKind>",
                                                   drawingXml(tif, "1") + drawingXml(drawings() / "D-2.tif", "2"),
                                                   departmentsXml({"設計部"})));
    const std::string planBytes = readFile(plan);
    const ToolRun run = print(plan);
    EXPECT_EQ(run.status, 156) << run.err << logText();
    EXPECT_FALSE(jobNumberOf(run).empty()) << run.out;
    EXPECT_EQ(details(jobNumberOf(run)), (Rows{{"設計部", "D-1.tif", "1", "6"}}));
    EXPECT_NE(logText().find("2 ERROR => "), std::string::npos);
    EXPECT_NE(logText().find("D-2.tif"), std::string::npos);
    // The plot file is kept for the user to see what was left out; the drawing that was
    // sent stays too, since the run was not clean.
    EXPECT_EQ(readFile(keptPlotFile("plan", ".xml")), planBytes);
    EXPECT_TRUE(fs::exists(tif));
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
}

TEST_F(PrintRegistration, BadFileTransferSettingIsAnErrorWorkedAround) {
    tarnwick_test::writeFile(user() / "TarnwickClient.xml",
                             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server name=\"127.0.0.1\" port=\"" +
                                 std::to_string(server().port()) +
                                 "\"/><ClientEnvConfig FileTransfer=\"0\"/><FtpInterval value=\"1\"/></kelvane>\n");
    const fs::path plan =
        plot("plan.xml", plotXml("<PlotKind>K</PlotKind>", drawingXml(tiff("F-1.tif"), "1"), departmentsXml({"設計部"})));
    const ToolRun run = print(plan);
    EXPECT_EQ(run.status, 156) << run.err << logText();
    EXPECT_FALSE(jobNumberOf(run).empty());
    EXPECT_NE(logText().find("2 ERROR => TarnwickClient.xml に設定されたファイル転送数 FileTransfer の値が不正です。"),
              std::string::npos);
}

struct RefusedPlot {
    const char* name;
    const char* control;
    std::vector<std::pair<const char*, const char*>> drawings;  // file name in drawings/ (made), serial number
    std::vector<std::string> departments;
    const char* planNo;  // PlanNo of the first drawing, as written in the file (nullptr: none)
    std::string inLog;
    const char* distribution = "";  // DistributionList content
};

// Test names, not bytes, in the listing.
void PrintTo(const RefusedPlot& c, std::ostream* os) { *os << c.name; }

class PrintRefusal : public PrintRegistration, public ::testing::WithParamInterface<RefusedPlot> {};

TEST_P(PrintRefusal, RegistersNothingAndKeepsThePlotFile) {
    const RefusedPlot& c = GetParam();
    std::string drawingList;
    for (const auto& [file, serial] : c.drawings) {
        std::string drawing = drawingXml(tiff(file), serial);
        if (c.planNo != nullptr && drawingList.empty()) {
            drawing.insert(drawing.find("</Drawing>"), std::string("<PlanNo>") + c.planNo + "</PlanNo>");
        }
        drawingList += drawing;
    }
    const fs::path plan =
        plot("plan.xml", plotXml(c.control, drawingList, departmentsXml(c.departments), c.distribution));
    const std::string planBytes = readFile(plan);
    const long rowsBefore = jobRows();

    const ToolRun run = print(plan);
    EXPECT_EQ(run.status, 56) << run.err;
    EXPECT_EQ(jobNumberOf(run), "");
    EXPECT_EQ(jobRows(), rowsBefore);

    // The plot file waits in Comlog under the name the messages quote; no drawing went.
    const fs::path kept = keptPlotFile("plan", ".xml");
    EXPECT_EQ(readFile(kept), planBytes);
    EXPECT_EQ(namesIn(in() / "Temp"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(drawings()).size(), c.drawings.size());
    EXPECT_NE(logText().find(c.inLog), std::string::npos) << logText();

    // Why it ended, one line, and where to read more.
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_GE(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines.front().rfind("エラー番号:-200 \"", 0), 0u) << run.err;
    EXPECT_EQ(lines.back(), "詳細はログファイル \"" + runLogs().at(0).string() + "\" を参照してください。");
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PrintRefusal,
    ::testing::Values(
        RefusedPlot{"UnknownDepartment", "<PlotKind>TEST</PlotKind>", {{"U-1.tif", "1"}}, {"存在しない部"}, nullptr,
                    "存在しない部"},
        RefusedPlot{"DuplicateSerialNumbers",
                    "<PlotKind>TEST</PlotKind>",
                    {{"S-1.tif", "1"}, {"S-2.tif", "1"}},
                    {"設計部"},
                    nullptr,
                    "1 ERROR => "},
        RefusedPlot{"ForbiddenCharacter", "<PlotKind>TEST</PlotKind>", {{"C-1.tif", "1"}}, {"設計部"}, "A&lt;1",
                    "A<1"},
        RefusedPlot{"WrongPlotUser",
                    "<PlotUser>nobody</PlotUser><PlotKind>TEST</PlotKind>",
                    {{"W-1.tif", "1"}},
                    {"設計部"},
                    nullptr,
                    "1 ERROR => 他システム連携ユーザー名エラー：ユーザー名 \"nobody\" は存在しないか"},
        RefusedPlot{"NoCopies",
                    "<PlotKind>TEST</PlotKind>",
                    {{"Z-1.tif", "1"}},
                    {"設計部"},
                    nullptr,
                    "変換された出図マトリクスの総部数が 0 になっています。出図を行うことは出来ません。",
                    "<DepartmentCode DeptName=\"設計部\"><OutputControl SerialNo=\"1\"><BasicInformation "
                    "Copies=\"0\"/></OutputControl></DepartmentCode>"}),
    [](const ::testing::TestParamInfo<RefusedPlot>& info) { return std::string(info.param.name); });

struct RefusedPath {
    const char* name;
    std::string path;  // relative to the test folder; "/…" as it stands
    const char* message;
};

// Test names, not bytes, in the listing.
void PrintTo(const RefusedPath& c, std::ostream* os) { *os << c.name; }

class PrintPathRefusal : public PrintRegistration, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(PrintPathRefusal, EndsWithItsReasonOnStandardError) {
    const RefusedPath& c = GetParam();
    fs::create_directories(m_folder.path() / "empty");
    tarnwick_test::writeFile(m_folder.path() / "notes" / "notes.txt", "no plot");
    const fs::path path = c.path.front() == '/' ? fs::path(c.path) : m_folder.path() / c.path;

    const ToolRun run = print(path);
    EXPECT_EQ(run.status, 56);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], std::string("\"") + path.string() + c.message);
    EXPECT_EQ(lines[1].rfind("詳細はログファイル \"" + (user() / "Comlog").string(), 0), 0u) << lines[1];
    // Nothing was made beside what was given.
    EXPECT_EQ(namesIn(m_folder.path() / "notes"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(namesIn(m_folder.path() / "empty"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrintPathRefusal,
    ::testing::Values(RefusedPath{"MissingFile", "/nonexistent.xml", "\" は存在しないファイルです。"},
                      RefusedPath{"EmptyFolder", "empty", "\" には、出図ファイルが存在しません。"},
                      RefusedPath{"NotAPlotFile", "notes/notes.txt",
                                  "\" は使用できないファイルです。XML または CSV ファイルのみが使用可能です。"}),
    [](const ::testing::TestParamInfo<RefusedPath>& info) { return std::string(info.param.name); });

TEST_F(PrintRegistration, ErrorFileHoldsTheErrorLinesOfAFailedRun) {
    const fs::path plan = plot("plan.xml", plotXml("<PlotUser>nobody</PlotUser>", drawingXml(tiff("E-1.tif"), "1"),
                                                   departmentsXml({"設計部"})));
    const ToolRun run = print(plan, {"-e"});
    EXPECT_EQ(run.status, 56);
    ASSERT_EQ(runLogs().size(), 1u);
    const fs::path log = runLogs()[0];
    const fs::path errorFile = log.parent_path() / (log.stem().string() + "_err.log");
    const std::string errors = readFile(errorFile);
    EXPECT_EQ(errors.find("INFO"), std::string::npos) << errors;
    EXPECT_NE(errors.find("ERROR => 他システム連携ユーザー名エラー"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\r\n"), std::string::npos);
    // Without a terminal no editor starts; the run says where the file is.
    EXPECT_NE(run.err.find(errorFile.string()), std::string::npos) << run.err;
}

}  // namespace
}  // namespace print_e2e
