// Master data with records or attributes missing: the part that cannot be read is
// written at level 2 and left at its defaults, and the conversion goes on.

#include <gtest/gtest.h>

#include "PlotFileServerFixture.h"
#include "jobcore/CGfxNodeExForOutputControl.h"

namespace {

using plotfile_test::Departments;
using plotfile_test::Drawing;
using plotfile_test::PlotRun;
using plotfile_test::PlotXml;

class BrokenMasterData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_own = std::make_unique<plotfile_test::OwnDemoServer>();
        CRequest& admin = *s_own->admin;
        const std::string quality = s_own->Key("group", "GroupID='品質保証部'");
        // 設計部's staple refers to a catalogue entry that is gone; PLOTTER-B (製造部's
        // second printer, 品質保証部's first) has been removed; 品質保証部's second
        // printer has no key.
        plotfile_test::RunSql(admin, "delete from m_printer_afterProc where AfterProcID = 101");
        plotfile_test::RunSql(admin, "delete from t_printer where PrinterID = 'PLOTTER-B'");
        plotfile_test::RunSql(
            admin, "insert into m_group_printer (GroupID, PrinterID, PrintOrder, DeleteFlag) values (" + quality +
                       ", NULL, 2, 0)");
        // A pattern whose second department is gone, and one whose only department is.
        const std::string pattern =
            "insert into t_pattern (PatternID, UniqueID, GroupID, ShowFlag, DeleteFlag, OwnerID) values ";
        plotfile_test::RunSql(admin, pattern + "('一部配布', '2', " + quality + ", 1, 0, 1)");
        plotfile_test::RunSql(admin, pattern + "('一部配布', '2', 99999, 1, 0, 1)");
        plotfile_test::RunSql(admin, pattern + "('廃止配布', '3', 99998, 1, 0, 1)");
    }
    static void TearDownTestSuite() { s_own.reset(); }

    static PlotRun Run(const std::string& control, const std::string& rest) {
        return s_own->Run(control, rest, [](CGfxNodeExForPlotFile& model) { model.SetUserName("admin"); });
    }

    static inline std::unique_ptr<plotfile_test::OwnDemoServer> s_own;
};

TEST_F(BrokenMasterData, UnreadablePrinterSettingsAreReportedAndLeftOut) {
    const PlotRun run = Run("", Departments({"設計部", "製造部", "品質保証部"}));
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.worstLevel, -100);
    for (const char* message : {"部署 \"設計部\" の第一プリンタ後処理情報が取得できません",
                                "部署 \"製造部\" の第二プリンタ後処理情報が取得できません",
                                "部署 \"品質保証部\" の第一プリンタ後処理情報が取得できません",
                                "部署 \"品質保証部\" の第二プリンタ後処理情報が取得できません"}) {
        EXPECT_TRUE(run.LoggedAt(2, message)) << message << "\n" << run.log;
    }
    EXPECT_FALSE(run.Logged("部署 \"製造部\" の第一プリンタ")) << run.log;

    const auto& original = *run.model->GetOriginalDepartment();
    PRINTER_FUNCTION_INFORMATION design;
    ASSERT_EQ(dynamic_cast<const CGfxNodeExForOutputControl&>(*original.getChild(0)).GetPrinterFunctionInfo(1, design),
              1);
    EXPECT_EQ(design.functions[0].check, 0);
    // The removed printer keeps its key, so that the printer check stops the job.
    EXPECT_FALSE(original.getChild(1)->getAttrOr("Printer02ID").empty());
    EXPECT_EQ(original.getChild(1)->getAttrOr("Printer02"), "");
    EXPECT_EQ(run.model->GetDistributionList()->getChildSize(), 3);
}

TEST_F(BrokenMasterData, APatternDepartmentThatIsGoneIsLeftOut) {
    const PlotRun partly = Run("<DistributionPattern>一部配布</DistributionPattern>", "");
    ASSERT_EQ(partly.converted, 1) << partly.log;
    EXPECT_TRUE(partly.LoggedAt(2, "配布パターン 一部配布 の部署 (ObjectID=99999) は存在しないか削除されています。"))
        << partly.log;
    ASSERT_EQ(partly.model->GetOriginalDepartment()->getChildSize(), 1);
    EXPECT_EQ(partly.model->GetOriginalDepartment()->getChild(0)->getAttrOr("Name"), "品質保証部");

    const PlotRun gone = Run("<DistributionPattern>廃止配布</DistributionPattern>", "");
    EXPECT_EQ(gone.converted, 0);
    EXPECT_TRUE(gone.LoggedAt(1, "配布パターン 廃止配布 に対応する部署が存在しません。")) << gone.log;
}

}  // namespace
