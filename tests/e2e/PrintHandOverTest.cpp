// TarnwickPrint -b: the plot is checked against tarnwickd, written to the three hand-over
// files and handed to TarnwickClient, which here is a stand-in script that writes down
// its arguments. The print tool runs from a program folder of the test's own, so that
// the client beside it is the stand-in and nothing else.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PrintRunFixture.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"

namespace print_e2e {
namespace {

using tarnwick_test::readFile;
using tarnwick_test::readLines;

constexpr const char* kStandInClient =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/client-arguments\"\n"
    "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$out.part\" && mv \"$out.part\" \"$out\"\n";

// Runs TarnwickPrint from a folder of its own: a copy of the binary plus links to the built
// library and client config. The only client the tool can find beside itself is one that
// installStandInClient put there.
class PrintHandOver : public PrintRunFixture {
protected:
    PrintHandOver() {
        fs::create_directories(program());
        fs::copy_file(TARNWICK_PRINT_PATH, program() / "TarnwickPrint");
        const fs::path built = fs::path(TARNWICK_PRINT_PATH).parent_path();
        for (const char* name : {"libDezudozi.so", "TarnwickClient.xml"}) fs::create_symlink(built / name, program() / name);
    }

    fs::path program() const { return m_folder.path() / "program"; }
    void installStandInClient() const {
        tarnwick_test::writeFile(program() / "TarnwickClient", kStandInClient);
        // owner_all makes the script executable; without that the tool could not start it.
        fs::permissions(program() / "TarnwickClient", fs::perms::owner_all);
    }

    // The login arguments come first, then extra (by default -b), then -F with the plot, and the
    // copied binary is run.
    ToolRun handOver(const fs::path& plan, const std::vector<std::string>& extra = {"-b"}) const {
        std::vector<std::string> arguments = {"-S", "-U", "user1", "-P", "pass1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"-F", plan.string()});
        return runCaught(program() / "TarnwickPrint", arguments);
    }

    // The stand-in's arguments, once it has run (it is not waited for).
    std::vector<std::string> clientArguments() const {
        const fs::path written = program() / "client-arguments";
        // Polls up to 500 times at 20 ms each, about ten seconds, because the tool does not wait
        // for its client. If the file never appears, readLines is given a missing path.
        for (int i = 0; i < 500 && !fs::exists(written); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return readLines(written);
    }

    // The hand-over files in the temporary folder with that prefix.
    std::vector<fs::path> handOverFiles(const std::string& prefix) const {
        std::vector<fs::path> files;
        for (const std::string& name : namesIn(tmp())) {
            // rfind(prefix, 0) == 0 is a starts-with test, and only .xml files count.
            if (name.rfind(prefix, 0) == 0 && fs::path(name).extension() == ".xml") files.push_back(tmp() / name);
        }
        return files;
    }

    // PATH is narrowed for every test so no other TarnwickClient on the system can be found. The
    // missing-client test expects this PATH to appear in the error.
    tarnwick_test::ScopedEnvironment m_path{"PATH", "/usr/bin:/bin"};
};

// The document element of a Shift_JIS hand-over file.
std::string rootOf(const fs::path& file) {
    // The Shift_JIS declaration must be the very first line. The function returns the name of the
    // first element child, passing over the declaration node, or "" if there is none.
    EXPECT_EQ(readFile(file).rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n", 0), 0u) << file;
    GfxNodeEx document(GfxNode::kDocument);
    GfxSax2(document).parseFile(file.string());
    for (int i = 0; i < document.getChildSize(); ++i) {
        if (document.getChild(i)->getType() == GfxNode::kElement) return document.getChild(i)->getName();
    }
    return {};
}

TEST_F(PrintHandOver, WritesTheThreeFilesAndStartsTheClientWithThem) {
    installStandInClient();
    const fs::path tif = tiff("H-1.tif");
    const fs::path pdfFile = pdf("H-2.pdf");
    const fs::path plan = plot("plan.xml", plotXml("<PlotUser>user1</PlotUser><PlotDepartment>製造部</PlotDepartment>"
                                                   "<PlotKind>TEST</PlotKind>",
                                                   drawingXml(tif, "1") + drawingXml(pdfFile, "2"),
                                                   departmentsXml({"設計部", "品質保証部"})));
    const long headers = count("t_header");

    // -s reaches the client as /s. PlotUser, PlotDepartment and PlotKind come after the three file
    // pairs and the login as /NEWUSER, /NEWDEPT and /NEWKIND, in that order.
    const ToolRun run = handOver(plan, {"-b", "-s"});
    ASSERT_EQ(run.status, 0) << run.err << logText();

    const std::vector<fs::path> dis = handOverFiles("DIS");
    const std::vector<fs::path> drw = handOverFiles("DRW");
    const std::vector<fs::path> dep = handOverFiles("DEP");
    ASSERT_EQ(dis.size(), 1u);
    ASSERT_EQ(drw.size(), 1u);
    ASSERT_EQ(dep.size(), 1u);
    EXPECT_EQ(rootOf(dis[0]), "DistributionList");
    EXPECT_EQ(rootOf(drw[0]), "DrawingList");
    EXPECT_EQ(rootOf(dep[0]), "OriginalDepartment");
    EXPECT_EQ(clientArguments(),
              (std::vector<std::string>{"/DIS", dis[0].string(), "/DRW", drw[0].string(), "/DEP", dep[0].string(),
                                        "/USR", "user1", "/PAS", "pass1", "/s", "/NEWUSER", "user1", "/NEWDEPT",
                                        "製造部", "/NEWKIND", "TEST"}));

    // Nothing is registered; the plot file is gone but the drawings stay for the client.
    EXPECT_EQ(count("t_header"), headers);
    EXPECT_FALSE(fs::exists(plan));
    EXPECT_EQ(namesIn(in() / "Temp"), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(tif));
    EXPECT_TRUE(fs::exists(pdfFile));
    EXPECT_NE(logText().find("4 INFO  => QUILLONTarnwick Client 起動開始"), std::string::npos) << logText();
}

TEST_F(PrintHandOver, DistributionPatternTravelsAsItsId) {
    installStandInClient();
    const fs::path plan =
        plot("plan.xml", plotXml("<DistributionPattern>標準配布</DistributionPattern>", drawingXml(tiff("P-1.tif"), "1"), ""));
    const ToolRun run = handOver(plan);
    ASSERT_EQ(run.status, 0) << run.err << logText();
    const std::vector<std::string> arguments = clientArguments();
    ASSERT_GE(arguments.size(), 2u);
    // The pattern's name in the plot reaches the client as its ID, in the last two arguments.
    EXPECT_EQ(std::vector<std::string>(arguments.end() - 2, arguments.end()),
              (std::vector<std::string>{"/NEWPATTERN", "1"}));
}

TEST_F(PrintHandOver, PlotWithoutCopiesIsTheClientsToComplete) {
    installStandInClient();
    // Copies="0" does not stop the hand-over: the run still succeeds and the client still starts
    // with /DIS first.
    const fs::path plan = plot(
        "plan.xml", plotXml("<PlotKind>TEST</PlotKind>", drawingXml(tiff("Z-1.tif"), "1"), departmentsXml({"設計部"}),
                            "<DepartmentCode DeptName=\"設計部\"><OutputControl SerialNo=\"1\"><BasicInformation "
                            "Copies=\"0\"/></OutputControl></DepartmentCode>"));
    const ToolRun run = handOver(plan);
    EXPECT_EQ(run.status, 0) << run.err << logText();
    EXPECT_EQ(clientArguments().front(), "/DIS");
}

TEST_F(PrintHandOver, MissingClientIsAFailureThatKeepsEveryFile) {
    const fs::path plan =
        plot("plan.xml", plotXml("<PlotKind>TEST</PlotKind>", drawingXml(tiff("M-1.tif"), "1"), departmentsXml({"設計部"})));
    const ToolRun run = handOver(plan);
    // With no client in the program folder the run exits with status 56. The error must name both
    // the path that was looked at and the PATH that was searched.
    EXPECT_EQ(run.status, 56);
    const std::string lookedFor = (program() / "TarnwickClient").string();
    EXPECT_NE(run.err.find(lookedFor), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/usr/bin:/bin"), std::string::npos) << run.err;
    EXPECT_NE(logText().find("1 ERROR => TarnwickClient を起動できません。"), std::string::npos) << logText();
    // The hand-over files stay for the user, and so does the plot file.
    EXPECT_EQ(handOverFiles("DIS").size(), 1u);
    EXPECT_EQ(handOverFiles("DRW").size(), 1u);
    EXPECT_EQ(handOverFiles("DEP").size(), 1u);
    EXPECT_EQ(namesIn(in() / "Comlog").size(), 2u);  // the log and the kept plot file
}

}  // namespace
}  // namespace print_e2e
