// Converting against the reference server's demo data: departments 設計部, 製造部,
// 品質保証部 (and QA-Team, added here), plot kinds K and TEST.

#include <gtest/gtest.h>

#include <unistd.h>

#include "CsvTestSupport.h"
#include "jobcore/CRequest.h"
#include "support/SignedInDemoSuite.h"
#include "support/Loopback.h"

namespace {

using csvtest::Conversion;
using csvtest::CsvFolder;

class CsvAgainstServer : public tarnwick_test::SignedInDemoSuite {
protected:
    static void SetUpTestSuite() {
        SignedInDemoSuite::SetUpTestSuite();
        if (s_request == nullptr) return;
        // A department with an ASCII name, which the database compares without regard to case.
        ASSERT_NE(AddRecord("group", {{"GroupID", "QA-Team"}, {"Name", "QA-Team"}}), nullptr);
    }

    static Conversion convert(const CsvFolder& folder, const std::vector<std::string>& lines, CRequest& request) {
        return folder.convertFile(folder.writeList(lines),
                                  [&](CCsvPlotFileConverter& converter) { converter.SetRequest(&request); });
    }
};

// The sample list of examples/plots, as its README runs it (from its folder).
TEST_F(CsvAgainstServer, SampleListConverts) {
    CsvFolder folder;
    const tarnwick_test::WorkingFolder here(TARNWICK_EXAMPLE_PLOTS);
    const Conversion conversion = folder.convertFile(
        "sample-plot-list.csv", [](CCsvPlotFileConverter& converter) { converter.SetRequest(s_request.get()); });
    ASSERT_FALSE(conversion.path.empty());
    EXPECT_TRUE(conversion.linesAtOrBelow(3).empty()) << conversion.linesAtOrBelow(3).front();
    EXPECT_EQ(conversion.plot()->getChild("PlotControl/PlotKind")->getText(), "TEST");
    EXPECT_EQ(conversion.plot()->getChild("OriginalDepartment")->getXml(),
              "<OriginalDepartment MaxDeptNo=\"2\"><OutputControl Name=\"設計部\"/><OutputControl "
              "Name=\"製造部\"/></OriginalDepartment>");
    ASSERT_NE(conversion.cell("製造部", 1), nullptr);
    EXPECT_EQ(conversion.cell("製造部", 1)->getChild("BasicInformation")->getAttrOr("Copies"), "0");
    EXPECT_EQ(conversion.drawing(1)->getChild("LayoutItems/Field", "Name", "列3")->getAttrOr("Value"), "設備一覧");
    // The print tool's next step: the model completes the plot from the master data.
    DIzizLogger log((folder.folder() / "model.log").string());
    log.SetLogFileName((folder.folder() / "model.log").string(), true);
    CGfxNodeExForPlotFile model;
    model.SetRequest(s_request.get());
    model.SetPlotLogger(&log);
    model.SetCheckExtArray("tif,pdf");
    ASSERT_EQ(model.ParseCommandXmlFile(conversion.path), 1);
    EXPECT_EQ(model.ConvertToDistributionList(), 1) << tarnwick_test::readFile(folder.folder() / "model.log");
    EXPECT_EQ(log.GetMaxErrorLevel(), 0) << tarnwick_test::readFile(folder.folder() / "model.log");
}

struct DepartmentCase {
    const char* header;
    const char* message;  // null: accepted
};

// A department must be known under exactly the name the list uses.
TEST_F(CsvAgainstServer, DepartmentsAreLookedUp) {
    const DepartmentCase cases[] = {
        {"品質保証部:部数", nullptr},
        {"QA-Team:部数", nullptr},
        {"qa-team:部数", "1 列目 : 部署名として定義されている値 \"qa-team\" "
                         "は存在しないか削除されているか、全角/半角・大文字/小文字があっていない部署です。"},
        {"開発部:部数", "1 列目 : 部署名として定義されている値 \"開発部\" "
                        "は存在しないか削除されているか、全角/半角・大文字/小文字があっていない部署です。"},
        {"設計部 :部数", "1 列目 : 部署名として定義されている値 \"設計部 \" "
                         "は存在しないか削除されているか、全角/半角・大文字/小文字があっていない部署です。"},
    };
    CsvFolder folder;
    for (const DepartmentCase& c : cases) {
        const Conversion conversion =
            convert(folder, {std::string("ファイル名,") + c.header, folder.drawing("A-1.tif") + ",1"}, *s_request);
        EXPECT_EQ(conversion.path.empty(), c.message != nullptr) << c.header;
        EXPECT_EQ(conversion.linesAtOrBelow(2),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.header;
    }
    EXPECT_EQ(folder.writtenFiles().size(), 2u);
}

// Exactly as the server names it, although the database compares ASCII without regard to case.
TEST_F(CsvAgainstServer, PlotKindMustExist) {
    CsvFolder folder;
    for (const char* kind : {"TEST", "test", "NOKIND"}) {
        const Conversion conversion = convert(
            folder, {"出図部署,ファイル名,出図種別,設計部:部数", std::string("製造部,") + folder.drawing("A-1.tif") + "," + kind + ",1"},
            *s_request);
        const bool known = std::string(kind) == "TEST";
        EXPECT_EQ(conversion.path.empty(), !known) << kind;
        if (!known) {
            // The column printed is the kind's place among the plot-wide values, not its column.
            EXPECT_EQ(conversion.linesAtOrBelow(2),
                      std::vector<std::string>{"1 行目 : 2 列目 : \"" + std::string(kind) +
                                               "\" は、存在しないか削除されているか、全角/半角・大文字/小文字があっていない出図種別名です。"})
                << kind;
        }
    }
    EXPECT_EQ(folder.writtenFiles().size(), 1u);
}

// A server that cannot be reached stops the conversion with the exchange's message.
TEST_F(CsvAgainstServer, UnreachableServerStopsTheConversion) {
    CRequest offline;
    offline.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
    CsvFolder folder;
    const Conversion conversion = convert(folder, {"ファイル名,設計部:部数", folder.drawing("A-1.tif") + ",1"}, offline);
    EXPECT_TRUE(conversion.path.empty());
    ASSERT_EQ(conversion.linesAtOrBelow(2).size(), 1u);
    EXPECT_TRUE(conversion.linesAtOrBelow(2).front().starts_with("エラー番号:10000 \""))
        << conversion.linesAtOrBelow(2).front();
    EXPECT_TRUE(folder.writtenFiles().empty());
}

}  // namespace
