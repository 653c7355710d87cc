// The departments of a plot command file completed from the demo server's master data,
// named by the file or by a distribution pattern.

#include <gtest/gtest.h>

#include "PlotFileServerFixture.h"
#include "jobcore/CGfxNodeExForOutputControl.h"

namespace {

using plotfile_test::Departments;
using plotfile_test::Drawing;
using plotfile_test::PlotRun;
using plotfile_test::PlotXml;

// The demo's printers are both of this model; a department shows its printers by their Name.
constexpr const char* kDemoPrinterName = "DemoPlot 36";

// Tests against the demo server's master data, using the suite's shared server and folder.
class MasterData : public plotfile_test::DemoServerSuite {
protected:
    // Hides the base Convert: each run has one drawing, a.tif with SerialNo 1, and the given user
    // name, "admin" by default. Tests needing other drawings call DemoServerSuite::Convert by
    // name.
    static PlotRun Convert(const std::string& control, const std::string& rest, const std::string& user = "admin") {
        return DemoServerSuite::Convert(PlotXml(control, Drawing(Existing("a.tif"), "1"), rest),
                                        [&](CGfxNodeExForPlotFile& model) { model.SetUserName(user); });
    }

    // Gives the index-th original department as an output control. Throwing instead of returning
    // null turns a missing or other-typed child into a test failure that names the index.
    static const CGfxNodeExForOutputControl& Department(const PlotRun& run, int index) {
        const auto* control =
            dynamic_cast<const CGfxNodeExForOutputControl*>(run.model->GetOriginalDepartment()->getChild(index));
        if (control == nullptr) throw std::runtime_error("no output control " + std::to_string(index));
        return *control;
    }
};

// Three named departments, in the file's order, each filled in from the master data with nothing
// logged above level 0.
TEST_F(MasterData, TheNamedDepartmentsBecomeTheirOutputControls) {
    const PlotRun run = Convert("", Departments({"設計部", "製造部", "品質保証部"}));
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.worstLevel, 0) << run.log;
    const GfxNode& original = *run.model->GetOriginalDepartment();
    ASSERT_EQ(original.getChildSize(), 3);
    // MaxDeptNo is the highest DeptNo, counted from 0, so three departments give "2".
    EXPECT_EQ(original.getAttrOr("MaxDeptNo"), "2");

    const std::string plotterA = Key("printer", "PrinterID='PLOTTER-A'");
    const std::string plotterB = Key("printer", "PrinterID='PLOTTER-B'");
    // Only 製造部 has a second printer; an empty name and id mean none.
    const struct {
        const char* name;
        const char* printer01;
        std::string printer01Id;
        const char* printer02;
        std::string printer02Id;
    } expected[] = {{"設計部", kDemoPrinterName, plotterA, "", ""},
                    {"製造部", kDemoPrinterName, plotterA, kDemoPrinterName, plotterB},
                    {"品質保証部", kDemoPrinterName, plotterB, "", ""}};
    for (int i = 0; i < 3; ++i) {
        const GfxNode& control = *original.getChild(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(control.getName(), "OutputControl");
        EXPECT_EQ(control.getAttrOr("Name"), expected[i].name);
        EXPECT_EQ(control.getAttrOr("DeptNo"), std::to_string(i));
        // The group id is looked up by the department's name.
        EXPECT_EQ(control.getAttrOr("t_group_ObjectID"),
                  Key("group", std::string("GroupID='") + expected[i].name + "'"));
        EXPECT_EQ(control.getAttrOr("Printer01"), expected[i].printer01);
        EXPECT_EQ(control.getAttrOr("Printer01ID"), expected[i].printer01Id);
        EXPECT_EQ(control.getAttrOr("Printer02"), expected[i].printer02);
        EXPECT_EQ(control.getAttrOr("Printer02ID"), expected[i].printer02Id);
        // Defaults when the master data sets nothing: empty PrintSouhu, PrintJobUnit 0, one copy,
        // zero left margin.
        EXPECT_EQ(control.getAttrOr("PrintSouhu"), "");
        EXPECT_EQ(control.getAttrOr("PrintJobUnit"), "0");
        const GfxNode* basic = control.getChild("BasicInformation");
        ASSERT_NE(basic, nullptr);
        EXPECT_EQ(basic->getAttrOr("Copies"), "1");
        EXPECT_EQ(basic->getAttrOr("LeftMargin"), "0");
    }
}

TEST_F(MasterData, StampsAndSizeHandlingComeFromTheSizeOptions) {
    const PlotRun run = Convert("", Departments({"設計部", "製造部", "品質保証部"}));
    ASSERT_EQ(run.converted, 1) << run.log;

    // 設計部's stamps are in use, with STAMP1 as the portrait stamp of slot 1. 製造部 has none, equal to
    // a default STAMP_INFORMATION.
    STAMP_INFORMATION designStamps;
    ASSERT_EQ(Department(run, 0).GetStampInformation(designStamps), 1);
    STAMP_INFORMATION expectedStamps;
    expectedStamps.isUse = 1;
    expectedStamps.stamps[1].portrait = "STAMP1";
    EXPECT_EQ(designStamps, expectedStamps);
    STAMP_INFORMATION noStamps;
    ASSERT_EQ(Department(run, 1).GetStampInformation(noStamps), 1);
    EXPECT_EQ(noStamps, STAMP_INFORMATION{});

    // Each department differs from "everything kept" exactly where its options say.
    const std::map<std::string, std::string> expected[] = {{{"/PaperSize/Equal[A0]@Size", "A0|-"},
                                                            {"/PaperSize/Equal[A0]@Turn", "NONE|-"},
                                                            {"/PaperSize/Fixed[A0]@Size", "-|A0"},
                                                            {"/PaperSize/Fixed[A0]@NewSize", "-|A1"},
                                                            {"/PaperSize/Fixed[A0]@Turn", "-|NONE"},
                                                            {"/PaperSize/Equal[A3]@Turn", "NONE|LEFT"}},
                                                           {{"/PaperSize/Equal[A2]@Size", "A2|-"},
                                                            {"/PaperSize/Equal[A2]@Turn", "NONE|-"},
                                                            {"/PaperSize/Percent[A2]@Size", "-|A2"},
                                                            {"/PaperSize/Percent[A2]@Value", "-|50"},
                                                            {"/PaperSize/Percent[A2]@Turn", "-|NONE"}},
                                                           {{"/PaperSize/Equal[A4]@Turn", "NONE|RIGHT"}}};
    // A control with the default paper sizes (each kept, no turn) is compared with a copy of each
    // department's PaperSize. Per attribute path the values are shown as "default|department",
    // with "-" where a side lacks the path. So 設計部 swaps Equal A0 for Fixed A0 to A1 and turns A3
    // left; 製造部 prints A2 at 50 percent; 品質保証部 only turns A4 right.
    for (int i = 0; i < 3; ++i) {
        CGfxNodeExForOutputControl kept;
        kept.SetPaperSizeInfo(PAPER_SIZE_INFORMATION{});
        CGfxNodeExForOutputControl sizes;
        // Children after the first six are free sizes. Deleting child 6 until six remain leaves
        // just the standard sizes for this comparison.
        sizes.add(Department(run, i).getChild("PaperSize")->duplicate(true));
        // Free sizes are the same for every department and compared below.
        GfxNode& paperSize = *sizes.getChild("PaperSize");
        while (paperSize.getChildSize() > 6) paperSize.del(6);
        EXPECT_EQ(plotfile_test::Differences(kept, sizes), expected[i]) << i;
    }

    // 品質保証部's free sizes: the first at 50 percent, the second kept but turned left, and every
    // other one kept.
    FREESIZE_INFORMATION freeSizes;
    ASSERT_EQ(Department(run, 2).GetFreeSizeInfo(freeSizes), 1);
    EXPECT_EQ(freeSizes.sizes[0].kind, PAPER_SIZE_ELEMENT::kPercent);
    EXPECT_EQ(freeSizes.sizes[0].percent, 50);
    EXPECT_EQ(freeSizes.sizes[1].kind, PAPER_SIZE_ELEMENT::kEqual);
    EXPECT_EQ(freeSizes.sizes[1].turnLeft, 1);
    for (std::size_t i = 2; i < freeSizes.sizes.size(); ++i)
        EXPECT_EQ(freeSizes.sizes[i].kind, PAPER_SIZE_ELEMENT::kEqual);
}

TEST_F(MasterData, BothPrintersCarryTheirFinishingAndOnlyWhatTheyOffer) {
    const PlotRun run = Convert("", Departments({"設計部", "製造部", "品質保証部"}));
    ASSERT_EQ(run.converted, 1) << run.log;

    // Lists the Type of each function offered for `printerNo`, or nothing when the department has
    // no such printer.
    const auto functionTypes = [](const GfxNode& control, int printerNo) {
        std::vector<std::string> types;
        const GfxNode* printer = control.getChild("PrinterFunction", "PrinterNo", std::to_string(printerNo));
        for (int i = 0; printer != nullptr && i < printer->getChildSize(); ++i) {
            types.push_back(printer->getChild(i)->getAttrOr("Type"));
        }
        return types;
    };
    const std::vector<std::string> offered{"ステープル", "パンチ", "Z折り"};
    EXPECT_EQ(functionTypes(Department(run, 0), 1), offered);
    // Finishing is held per printer: 設計部 has no second printer.
    EXPECT_EQ(Department(run, 0).getChild("PrinterFunction", "PrinterNo", "2"), nullptr);
    // Neither functions nor trays exist for a printer the department does not have.
    EXPECT_EQ(Department(run, 0).getChild("PrinterFunction2", "PrinterNo", "2"), nullptr);
    EXPECT_EQ(functionTypes(Department(run, 1), 2), offered);

    // Each helper checks for the getter's result of 1 inside the lambda and still returns what was
    // read, so a failed read shows up as a default struct.
    const auto function = [](const CGfxNodeExForOutputControl& control, int printerNo) {
        PRINTER_FUNCTION_INFORMATION info;
        EXPECT_EQ(control.GetPrinterFunctionInfo(printerNo, info), 1);
        return info;
    };
    const auto tray = [](const CGfxNodeExForOutputControl& control, int printerNo) {
        PRINTER_FUNCTION2_INFORMATION info;
        EXPECT_EQ(control.GetPrinterFunction2Info(printerNo, info), 1);
        return info;
    };

    // 設計部 has staple 101 and tray 501 on printer 1. 製造部 has punch 201 on printer 1, and only tray
    // 601 on printer 2. 品質保証部 has Z fold 301 and tray 401. The Z fold fills the other id string
    // than staple and punch.
    PRINTER_FUNCTION_INFORMATION staple;
    staple.functions[0] = {1, "", "101"};
    EXPECT_EQ(function(Department(run, 0), 1), staple);
    PRINTER_FUNCTION2_INFORMATION inputTray;
    inputTray.sizes[0].ids[0] = "501";
    EXPECT_EQ(tray(Department(run, 0), 1), inputTray);

    PRINTER_FUNCTION_INFORMATION punch;
    punch.functions[1] = {1, "", "201"};
    EXPECT_EQ(function(Department(run, 1), 1), punch);
    // 製造部 has no finishing on printer 2 and no tray on printer 1.
    EXPECT_EQ(function(Department(run, 1), 2), PRINTER_FUNCTION_INFORMATION{});
    EXPECT_EQ(tray(Department(run, 1), 1), PRINTER_FUNCTION2_INFORMATION{});
    PRINTER_FUNCTION2_INFORMATION outputTray;
    outputTray.sizes[1].ids[1] = "601";
    EXPECT_EQ(tray(Department(run, 1), 2), outputTray);

    PRINTER_FUNCTION_INFORMATION zFold;
    zFold.functions[3] = {1, "301", ""};
    EXPECT_EQ(function(Department(run, 2), 1), zFold);
    PRINTER_FUNCTION2_INFORMATION fold;
    fold.sizes[2].ids[2] = "401";
    EXPECT_EQ(tray(Department(run, 2), 1), fold);
}

// Two drawings and two departments, with 製造部 written first.
TEST_F(MasterData, TheMatrixHasAColumnPerDepartmentAndACellPerDrawing) {
    const std::string drawings = Drawing(Existing("a.tif"), "1") + Drawing(Existing("a.tif"), "2");
    const PlotRun run = DemoServerSuite::Convert(PlotXml("", drawings, Departments({"製造部", "設計部"})));
    ASSERT_EQ(run.converted, 1) << run.log;
    const CGfxNodeExForDistributionList& list = *run.model->GetDistributionList();
    // Two departments give a highest column index of 1, and 2 × 2 gives 4 elements.
    EXPECT_EQ(list.getAttrOr("MaxDeptNo"), "1");
    EXPECT_EQ(list.GetDistributionElementNum(), 4);
    for (int column = 1; column <= 2; ++column) {
        const GfxNode& department = *list.getChild(column - 1);
        // Columns follow the file's order, not the names' order.
        EXPECT_EQ(department.getAttrOr("DeptName"), column == 1 ? "製造部" : "設計部");
        for (int row = 1; row <= 2; ++row) {
            // Grid numbers count from 1: the row is the drawing's SerialNo and the column is the
            // department's place in the file.
            const GfxNode* cell = list.GetNodeFromGridNo(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getAttrOr("SerialNo"), std::to_string(row));
            // A cell is its department's settings plus the drawing's attributes.
            for (const auto& [key, change] :
                 plotfile_test::Differences(*run.model->GetOriginalDepartment()->getChild(column - 1), *cell)) {
                EXPECT_TRUE(key == "@FileName" || key == "@SerialNo") << key << " " << change;
            }
        }
    }
}

// With no departments in the file, the pattern 標準配布 supplies them. The name returned depends on
// the user: "admin" gets a longer one than "user1" or no user, while the id is "1" for all three.
TEST_F(MasterData, APatternGivesItsDepartmentsInOrder) {
    const struct {
        std::string user;
        std::string pattern;
    } cases[] = {{"admin", "標準配布 共有 管理者"}, {"user1", "標準配布 共有"}, {"", "標準配布 共有"}};
    for (const auto& c : cases) {
        const PlotRun run = Convert("<DistributionPattern>標準配布</DistributionPattern>", "", c.user);
        ASSERT_EQ(run.converted, 1) << run.log;
        EXPECT_EQ(run.model->GetDistributionPattern(), c.pattern);
        EXPECT_EQ(run.model->GetDistributionPatternUniqueID(), "1");
        const GfxNode& original = *run.model->GetOriginalDepartment();
        ASSERT_EQ(original.getChildSize(), 2);
        // The pattern's departments come in its order, each completed as if named in the file,
        // including 製造部's second printer.
        EXPECT_EQ(original.getChild(0)->getAttrOr("Name"), "設計部");
        EXPECT_EQ(original.getChild(1)->getAttrOr("Name"), "製造部");
        EXPECT_EQ(original.getChild(1)->getAttrOr("Printer02"), kDemoPrinterName);
        EXPECT_EQ(run.model->GetDistributionList()->getChildSize(), 2);
    }
}

// Without departments, the pattern must be usable. A missing node, an empty name, or a name the
// server does not give out ends the run at level 1.
TEST_F(MasterData, APatternThatCannotBeUsedStopsTheConversion) {
    const struct {
        std::string control;
        std::string message;
    } cases[] = {
        {"", "<DistributionPattern> ノードがありません。"},
        {"<DistributionPattern/>", "配布パターン名が記入されていません。"},
        {"<DistributionPattern>個人配布</DistributionPattern>",
         "\"個人配布\" の配布パターン情報が取得できません。存在しないか削除されているか、全角/半角・大文字/小文字が"
         "あっていないか、あるいは個人の配布パターンです。"}};
    for (const auto& c : cases) {
        const PlotRun run = Convert(c.control, "");
        EXPECT_EQ(run.converted, 0) << c.control;
        // These failures are logged, not thrown, unlike the unknown department below.
        EXPECT_FALSE(run.raised);
        EXPECT_TRUE(run.LoggedAt(1, c.message)) << run.log;
        // No pattern id is kept after a failure.
        EXPECT_EQ(run.model->GetDistributionPatternUniqueID(), std::nullopt);
    }
}

// A department name the server does not know throws rather than being logged, even beside a known
// one.
TEST_F(MasterData, AnUnknownDepartmentRaises) {
    const PlotRun run = Convert("", Departments({"設計部", "営業部"}));
    ASSERT_TRUE(run.raised);
    EXPECT_EQ(*run.raised,
              "タグ <OutputControl> : <OutputControl> に設定された属性 Name \"営業部\" は存在しないか削除されているか、"
              "全角/半角・大文字/小文字があっていない部署です。");
}

// An empty OriginalDepartment throws for a normal run, but not with the hand-over flag set.
TEST_F(MasterData, WithoutDepartmentsOnlyAHandOverRunGoesOn) {
    const PlotRun plain = Convert("", "<OriginalDepartment/>");
    ASSERT_TRUE(plain.raised);
    EXPECT_EQ(*plain.raised,
              "タグ <OutputControl> に、使用できる部署の情報が存在しません。この出図ファイルは不正です。");

    const PlotRun handOver =
        DemoServerSuite::Convert(PlotXml("", Drawing(Existing("a.tif"), "1"), "<OriginalDepartment/>"),
                                 [](CGfxNodeExForPlotFile& model) { model.SetExecuteNUXFlag(true); });
    ASSERT_EQ(handOver.converted, 1) << handOver.log;
    // No departments give MaxDeptNo "-1", one below the first index 0, and an empty matrix, while
    // the drawing is still kept.
    EXPECT_EQ(handOver.model->GetOriginalDepartment()->getAttrOr("MaxDeptNo"), "-1");
    EXPECT_EQ(handOver.model->GetDistributionList()->getChildSize(), 0);
    EXPECT_EQ(handOver.model->GetDrawingList()->getAttrOr("MaxSerialNo"), "1");
}

// PlotKind must match a server kind exactly: "test" fails where "TEST" passes, and an empty kind
// passes. A refused kind is logged at level 1 with its own text.
TEST_F(MasterData, ThePlotKindMustBeOneOfTheServerExactly) {
    const struct {
        std::string kind;
        int converted;
    } cases[] = {{"TEST", 1}, {"", 1}, {"test", 0}, {"NOPE", 0}};
    for (const auto& c : cases) {
        const PlotRun run = Convert("<PlotKind>" + c.kind + "</PlotKind>", Departments({"設計部"}));
        EXPECT_EQ(run.converted, c.converted) << c.kind << run.log;
        if (c.converted == 0) {
            EXPECT_TRUE(run.LoggedAt(1, "<PlotKind> タグ: \"" + c.kind +
                                            "\" は存在しないか削除されているか、全角/半角・大文字/小文字があっていない"
                                            "出図種別名です。"))
                << run.log;
        }
    }
}

}  // namespace

namespace {

// Readings the demo data does not show, on a server of its own where 品質保証部
// (printer PLOTTER-B) has more options and finishing.
class MasterDataReadings : public ::testing::Test {
protected:
    // Runs once before the suite, on a server of its own, so these rows do not change the demo
    // data that other suites read. Every row is for 品質保証部 and its printer PLOTTER-B.
    static void SetUpTestSuite() {
        s_own = std::make_unique<plotfile_test::OwnDemoServer>();
        CRequest& admin = *s_own->admin;
        const std::string group = s_own->Key("group", "GroupID='品質保証部'");
        const std::string printer = s_own->Key("printer", "PrinterID='PLOTTER-B'");
        // Adds a size option for the group: kind, paper size, print direction and value, not
        // deleted.
        const auto option = [&](const std::string& kind, const std::string& size, int direct,
                                const std::string& value) {
            plotfile_test::RunSql(admin,
                                  "insert into m_print_sizeOption_group (GroupID, GroupName, PaperSize, "
                                  "PrintDirect, SizeValue, DeleteFlag) values (" +
                                      group + ", '" + kind + "', '" + size + "', " + std::to_string(direct) + ", '" +
                                      value + "', 0)");
        };
        // Options: 100 percent on A1, a turn value of 3 on A2, a stamp for A0 with direction 2,
        // and a paper scale from A5 to A3.
        option("SCALE_PERCENT", "A1", 0, "100");
        option("ROTATE", "A2", 0, "3");
        option("STAMP", "A0", 2, "STAMP1");
        option("SCALE_PAPER", "A5", 0, "A3");
        // Adds finishing the printer offers: kind, id and direction.
        const auto catalogue = [&](const std::string& kind, int id, int direct) {
            plotfile_test::RunSql(admin,
                                  "insert into m_printer_afterProc (PrinterID, AfterProcID, AfterProcGroupName, "
                                  "PrintDirect, AfterProcName, DeleteFlag) values (" +
                                      printer + ", " + std::to_string(id) + ", '" + kind + "', " +
                                      std::to_string(direct) + ", 'x', 0)");
        };
        catalogue("PAPERFOLD_STAMP", 701, 0);
        // INTENSIVE is offered as id 801 for directions 1 and 2.
        catalogue("INTENSIVE", 801, 1);
        catalogue("INTENSIVE", 801, 2);
        // Chooses, for the group on that printer, an offered finishing with a direction.
        const auto choice = [&](const std::string& kind, int id, int direct) {
            plotfile_test::RunSql(admin,
                                  "insert into m_printer_afterProc_group (GroupID, PrinterID, "
                                  "Printer_afterProcID, AfterProcGroupName, PrintDirect, DeleteFlag) values (" +
                                      group + ", " + printer + ", " + std::to_string(id) + ", '" + kind + "', " +
                                      std::to_string(direct) + ", 0)");
        };
        choice("PAPERFOLD_STAMP", 701, 0);
        // Chosen with direction 0, INTENSIVE reads back for both directions.
        choice("INTENSIVE", 801, 0);
        // AfterProcID 0 ("follow the driver") exists for every group of both printers.
        choice("STAPLE", 0, 1);
    }
    // Drops the server once the suite ends.
    static void TearDownTestSuite() { s_own.reset(); }

    // Shared by every test of the suite; being inline, it needs no definition elsewhere.
    static inline std::unique_ptr<plotfile_test::OwnDemoServer> s_own;
};

// Reads 品質保証部 back; the standard sizes are indexed A0 to A5.
TEST_F(MasterDataReadings, OptionsAndFinishingReadTheWayTheyAreWritten) {
    const PlotRun run = s_own->Run("", Departments({"品質保証部"}));
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.worstLevel, 0) << run.log;
    const auto& control =
        dynamic_cast<const CGfxNodeExForOutputControl&>(*run.model->GetOriginalDepartment()->getChild(0));

    PAPER_SIZE_INFORMATION sizes;
    ASSERT_EQ(control.GetPaperSizeInfo(sizes), 1);
    EXPECT_EQ(sizes.sizes[1].kind, PAPER_SIZE_ELEMENT::kEqual);        // 100 % is the size kept
    EXPECT_EQ(sizes.sizes[2].turnLeft + sizes.sizes[2].turnRight, 0);  // a turn of 3 is none
    // A4's right turn comes from the demo data, as in the earlier test.
    EXPECT_EQ(sizes.sizes[4].turnRight, 1);
    // The A5 row asking for A3 still reads as kept at index 5.
    for (std::size_t i : {0U, 3U, 5U}) EXPECT_EQ(sizes.sizes[i].kind, PAPER_SIZE_ELEMENT::kEqual) << i;

    STAMP_INFORMATION stamps;
    ASSERT_EQ(control.GetStampInformation(stamps), 1);
    EXPECT_EQ(stamps.isUse, 1);
    // Written with direction 2, the A0 stamp reads back as landscape only.
    EXPECT_EQ(stamps.stamps[0].landscape, "STAMP1");
    EXPECT_EQ(stamps.stamps[0].portrait, "");

    PRINTER_FUNCTION_INFORMATION functions;
    ASSERT_EQ(control.GetPrinterFunctionInfo(1, functions), 1);
    PRINTER_FUNCTION_INFORMATION expected;
    expected.functions[0] = {1, "", "0"};       // staple, the driver's choice, portrait
    expected.functions[2] = {1, "801", "801"};  // 集約 for both directions
    expected.functions[3] = {1, "301", ""};     // the demo's Z fold
    // The chosen fold stamp sets the first fold check.
    expected.paperFoldChecks[0] = 1;
    EXPECT_EQ(functions, expected);
    // The printer now offers 集約 and 折り機スタンプ as well.
    std::vector<std::string> types;
    // The offer list gains the kinds added in set-up, placed among the demo's own kinds.
    const GfxNode* printer = control.getChild("PrinterFunction", "PrinterNo", "1");
    for (int i = 0; i < printer->getChildSize(); ++i) types.push_back(printer->getChild(i)->getAttrOr("Type"));
    EXPECT_EQ(types, (std::vector<std::string>{"ステープル", "パンチ", "集約", "Z折り", "折り機スタンプ"}));
}

}  // namespace
