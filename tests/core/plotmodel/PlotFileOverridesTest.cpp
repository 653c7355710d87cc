// The DistributionList of a plot command file: overrides of single cells and of whole
// departments, and the checks an override must pass before it changes anything.

#include <gtest/gtest.h>

#include "PlotFileServerFixture.h"

namespace {

using plotfile_test::Departments;
using plotfile_test::Drawing;
using plotfile_test::PlotRun;
using plotfile_test::PlotXml;
using Changes = std::map<std::string, std::string>;

class Overrides : public plotfile_test::DemoServerSuite {
protected:
    // Drawings 1 to 3 for 設計部 and 製造部, with the given DistributionList.
    static PlotRun Run(const std::string& distributionList) {
        std::string drawings;
        for (const char* serialNo : {"1", "2", "3"}) drawings += Drawing(Existing("a.tif"), serialNo);
        return Convert(PlotXml("", drawings, Departments({"設計部", "製造部"}) + distributionList));
    }

    // The DistributionList of one department code with one cell.
    static std::string OneCell(const std::string& department, const std::string& serialNo, const std::string& settings,
                               const std::string& attributes = {}) {
        return "<DistributionList><DepartmentCode DeptName=\"" + department + "\"" + attributes +
               "><OutputControl SerialNo=\"" + serialNo + "\">" + settings +
               "</OutputControl></DepartmentCode></DistributionList>";
    }

    // The baseline is the same conversion with an empty DistributionList. Every later comparison
    // is made against it, so it must convert exactly one plot file.
    static void SetUpTestSuite() {
        DemoServerSuite::SetUpTestSuite();
        // Run needs the demo server, so the baseline can only be built after the base suite's
        // setup. OverrideValues inherits this static setup, so its own suite also fills s_baseline
        // with a fresh baseline.
        s_baseline = std::make_unique<PlotRun>(Run(""));
        ASSERT_EQ(s_baseline->converted, 1) << s_baseline->log;
    }
    static void TearDownTestSuite() {
        // The baseline is released before the base suite's teardown, the reverse of the order in
        // which setup built them.
        s_baseline.reset();
        DemoServerSuite::TearDownTestSuite();
    }

    // What changed in each cell against the run without overrides: "department/serial" → changes.
    static std::map<std::string, Changes> ChangedCells(const PlotRun& run) {
        // Only cells whose differences are non-empty get an entry. A run whose overrides had no
        // effect therefore yields an empty map, which is what refused overrides are checked
        // against.
        std::map<std::string, Changes> changed;
        for (const char* department : {"設計部", "製造部"}) {
            for (const char* serialNo : {"1", "2", "3"}) {
                // All six cells of the fixed 2×3 matrix are looked up in both the baseline and the
                // new run.
                const GfxNode* before = plotfile_test::Cell(*s_baseline->model, department, serialNo);
                const GfxNode* after = plotfile_test::Cell(*run.model, department, serialNo);
                // A cell missing from either model is recorded as a test failure and skipped
                // rather than dereferenced. The returned map then simply lacks that key.
                if (before == nullptr || after == nullptr) {
                    ADD_FAILURE() << "no cell " << department << "/" << serialNo;
                    continue;
                }
                Changes changes = plotfile_test::Differences(*before, *after);
                // Keys are "department/serial", for example "製造部/2". Each value maps a path to
                // "before|after".
                if (!changes.empty()) changed[std::string(department) + "/" + serialNo] = changes;
            }
        }
        return changed;
    }

    // This is an inline static, so it needs no out-of-class definition. Every test in the suite
    // reads the same baseline.
    static inline std::unique_ptr<PlotRun> s_baseline;
};

// A single DepartmentCode for 製造部 overrides cell 2 in five sections at once. Only that cell may
// differ from the baseline, and only in the attributes the override names.
TEST_F(Overrides, ChangeOnlyWhatTheyName) {
    const PlotRun run =
        Run(OneCell("製造部", "2",
                    "<BasicInformation Copies=\"3\" Margin=\"10\"/>"
                    "<StampInformation IsUse=\"1\"><Stamp Size=\"A3\" Landscape=\"STAMP1\"/></StampInformation>"
                    "<PaperSize><Percent Size=\"A1\" Value=\"70\" Turn=\"LEFT\"/></PaperSize>"
                    "<PrinterFunction PrinterNo=\"1\"><Function Type=\"パンチ\" Check=\"0\"/></PrinterFunction>"
                    "<PrinterFunction2 PrinterNo=\"2\"><Function Size=\"A0\" Type=\"排紙先\" ID=\"602\"/>"
                    "</PrinterFunction2>"));
    ASSERT_EQ(run.converted, 1) << run.log;
    // A worst level of 0 means the accepted overrides produced no warning or error messages.
    EXPECT_EQ(run.worstLevel, 0) << run.log;
    // In each value, "-" marks an element absent on that side, and an empty side marks an empty
    // attribute. Margin lands in LeftMargin. The Percent override replaces the A1 Equal entry: the
    // Equal attributes become "-" and the Percent attributes appear, with Turn LEFT copied from
    // the override.
    const std::map<std::string, Changes> expected{{"製造部/2",
                                                   {{"/BasicInformation@Copies", "1|3"},
                                                    {"/BasicInformation@LeftMargin", "0|10"},
                                                    {"/StampInformation@IsUse", "0|1"},
                                                    {"/StampInformation/Stamp[A3]@Landscape", "|STAMP1"},
                                                    {"/PaperSize/Equal[A1]@Size", "A1|-"},
                                                    {"/PaperSize/Equal[A1]@Turn", "NONE|-"},
                                                    {"/PaperSize/Percent[A1]@Size", "-|A1"},
                                                    {"/PaperSize/Percent[A1]@Value", "-|70"},
                                                    {"/PaperSize/Percent[A1]@Turn", "-|LEFT"},
                                                    {"/PrinterFunction[1]/Function[パンチ]@Check", "1|0"},
                                                    {"/PrinterFunction2[2]/Function[A0][排紙先]@ID", "|602"}}}};
    EXPECT_EQ(ChangedCells(run), expected);
}

TEST_F(Overrides, ATurnChangeChangesOnlyTheRotationOfItsSize) {
    // TurnChange does not replace the A3 entry's kind, unlike Percent or Fixed. It only rewrites
    // Turn, from the baseline's LEFT to RIGHT.
    const PlotRun run = Run(OneCell("設計部", "1", "<PaperSize><TurnChange Size=\"A3\" Turn=\"RIGHT\"/></PaperSize>"));
    ASSERT_EQ(run.converted, 1) << run.log;
    const std::map<std::string, Changes> expected{{"設計部/1", {{"/PaperSize/Equal[A3]@Turn", "LEFT|RIGHT"}}}};
    EXPECT_EQ(ChangedCells(run), expected);
}

// The name becomes the gtest parameter name, so it may contain only letters, digits and
// underscores. An empty message with empty changes means the override is accepted yet changes
// nothing.
struct ValueCase {
    const char* name;
    std::string settings;  // the override elements of cell 設計部/1
    std::string message;   // written at level 2 when the override is refused
    Changes changes;       // what changes when it is applied
};

// The parameterised suite reuses the Overrides helpers and baseline; every case overrides cell
// 設計部/1 only.
class OverrideValues : public Overrides, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(OverrideValues, AreCheckedBeforeTheyChangeTheCell) {
    const ValueCase& c = GetParam();
    const PlotRun run = Run(OneCell("設計部", "1", c.settings));
    ASSERT_EQ(run.converted, 1) << run.log;
    const std::map<std::string, Changes> changed = ChangedCells(run);
    // Accepted case: no messages above level 0, and either no change at all or exactly the listed
    // changes in 設計部/1.
    if (c.message.empty()) {
        EXPECT_EQ(run.worstLevel, 0) << run.log;
        if (c.changes.empty()) {
            EXPECT_TRUE(changed.empty());
        } else {
            EXPECT_EQ(changed, (std::map<std::string, Changes>{{"設計部/1", c.changes}}));
        }
        return;
    }
    // Refused case: both the specific message and the general override-failure message must be
    // logged at level 2.
    EXPECT_TRUE(run.LoggedAt(2, c.message)) << run.log;
    EXPECT_TRUE(run.LoggedAt(2, "出図設定情報の上書きに失敗。")) << run.log;
    // The worst level expected for a refused override is -100.
    EXPECT_EQ(run.worstLevel, -100);
    // Refusal applies to the whole cell, so nothing is partly applied. In Margin51, for example,
    // the valid Copies="2" is also dropped and the cell keeps Copies 1.
    EXPECT_TRUE(changed.empty());
}

// The cases probe both sides of each range: Copies 0–999, Margin and offsets 0–50, and Percent
// 20–300 as an integer. Sizes must be A0–A4, or 不定形 for Equal. Turn, Type, Check and PrinterNo
// must come from fixed lists, and ID attributes must be all digits. A Percent on A0 replaces the
// baseline Fixed A0→A1 entry. Stamp "not_use" empties the stamp, while an empty value keeps it.
// PortraitID is written to Portrait, and pID to ID.
INSTANTIATE_TEST_SUITE_P(
    Cells, OverrideValues,
    ::testing::Values(
        ValueCase{"Copies0", "<BasicInformation Copies=\"0\"/>", "", {{"/BasicInformation@Copies", "1|0"}}},
        ValueCase{"Copies999", "<BasicInformation Copies=\"999\"/>", "", {{"/BasicInformation@Copies", "1|999"}}},
        ValueCase{"Copies1000",
                  "<BasicInformation Copies=\"1000\"/>",
                  "<BasicInformation> タグ : 属性 Copies の有効な範囲は 0 ～ 999 です。\"1000\" は範囲外です。",
                  {}},
        ValueCase{"CopiesNotANumber",
                  "<BasicInformation Copies=\"3 copies\"/>",
                  "<BasicInformation> タグ : 属性 Copies に設定されている \"3 copies\" は数値でなければなりません。",
                  {}},
        ValueCase{"Margin51",
                  "<BasicInformation Copies=\"2\" Margin=\"51\"/>",
                  "<BasicInformation> タグ : 属性 Margin の有効な範囲は 0 ～ 50 です。\"51\" は範囲外です。",
                  {}},
        ValueCase{"OffsetsAndMargin",
                  "<BasicInformation XOffset=\"50\" YOffset=\"0\" Margin=\"5\"/>",
                  "",
                  {{"/BasicInformation@XOffset", "0|50"}, {"/BasicInformation@LeftMargin", "0|5"}}},
        ValueCase{"YOffsetNegative",
                  "<BasicInformation YOffset=\"-1\"/>",
                  "<BasicInformation> タグ : 属性 YOffset の有効な範囲は 0 ～ 50 です。\"-1\" は範囲外です。",
                  {}},
        // Only the checked attributes are overrides: another one is not taken over.
        ValueCase{"UncheckedAttributeIgnored", "<BasicInformation LeftMargin=\"7\" UpperMargin=\"9\"/>", "", {}},
        ValueCase{"Percent19",
                  "<PaperSize><Percent Size=\"A1\" Value=\"19\"/></PaperSize>",
                  "<Percent> タグ : 属性 Value の有効な範囲は 20 ～ 300 です。\"19\" は、範囲外です。",
                  {}},
        ValueCase{"Percent20",
                  "<PaperSize><Percent Size=\"A1\" Value=\"20\"/></PaperSize>",
                  "",
                  {{"/PaperSize/Equal[A1]@Size", "A1|-"},
                   {"/PaperSize/Equal[A1]@Turn", "NONE|-"},
                   {"/PaperSize/Percent[A1]@Size", "-|A1"},
                   {"/PaperSize/Percent[A1]@Value", "-|20"},
                   {"/PaperSize/Percent[A1]@Turn", "-|NONE"}}},
        ValueCase{"Percent300ReplacesFixed",
                  "<PaperSize><Percent Size=\"A0\" Value=\"300\"/></PaperSize>",
                  "",
                  {{"/PaperSize/Fixed[A0]@Size", "A0|-"},
                   {"/PaperSize/Fixed[A0]@NewSize", "A1|-"},
                   {"/PaperSize/Fixed[A0]@Turn", "NONE|-"},
                   {"/PaperSize/Percent[A0]@Size", "-|A0"},
                   {"/PaperSize/Percent[A0]@Value", "-|300"},
                   {"/PaperSize/Percent[A0]@Turn", "-|NONE"}}},
        ValueCase{"Percent301",
                  "<PaperSize><Percent Size=\"A1\" Value=\"301\"/></PaperSize>",
                  "<Percent> タグ : 属性 Value の有効な範囲は 20 ～ 300 です。\"301\" は、範囲外です。",
                  {}},
        ValueCase{"PercentNotInteger",
                  "<PaperSize><Percent Size=\"A1\" Value=\"50.5\"/></PaperSize>",
                  "<Percent> タグ : 属性 Value に設定されている \"50.5\" は、整数で無ければなりません。",
                  {}},
        ValueCase{"PercentWithoutValue",
                  "<PaperSize><Percent Size=\"A1\"/></PaperSize>",
                  "<Percent> タグ : 属性 Value は、必須です。",
                  {}},
        ValueCase{"FixedWithoutNewSize",
                  "<PaperSize><Fixed Size=\"A1\"/></PaperSize>",
                  "<Fixed> タグ : 属性 NewSize は、必須です。",
                  {}},
        ValueCase{
            "FixedOnA5",
            "<PaperSize><Fixed Size=\"A1\" NewSize=\"A5\"/></PaperSize>",
            "<Fixed> タグ : 属性 NewSize に設定されている \"A5\" は、A0,A1,A2,A3,A4のいずれかでなければなりません。",
            {}},
        ValueCase{"EqualWithoutSize",
                  "<PaperSize><Equal Turn=\"LEFT\"/></PaperSize>",
                  "<Equal> タグ : 属性 Size がありません。 Size は必須項目です。",
                  {}},
        ValueCase{"EqualForA5",
                  "<PaperSize><Equal Size=\"A5\"/></PaperSize>",
                  "<Equal> タグ : 属性 Size に設定されている \"A5\" "
                  "は、A0,A1,A2,A3,A4,不定形のいずれかでなければなりません。",
                  {}},
        ValueCase{"TurnUp",
                  "<PaperSize><TurnChange Size=\"A3\" Turn=\"UP\"/></PaperSize>",
                  "<TurnChange> タグ : 属性 Turn に設定されている \"UP\" は、LEFT,RIGHT,NONE "
                  "のいずれかでなければなりません。",
                  {}},
        // One bad child refuses the whole PaperSize override.
        ValueCase{"UnknownSizeElement",
                  "<PaperSize><TurnChange Size=\"A3\" Turn=\"RIGHT\"/><Scale Size=\"A1\"/></PaperSize>",
                  "<PaperSize> タグは \"Scale\" という名のタグには対応していません。",
                  {}},
        ValueCase{"IsUse2",
                  "<StampInformation IsUse=\"2\"/>",
                  "<StampInformation> タグ : 属性 IsUse は 0 or 1 が設定されます。\"2\" は使用できません。",
                  {}},
        ValueCase{
            "StampOnFreeSize",
            "<StampInformation><Stamp Size=\"不定形\" Portrait=\"S\"/></StampInformation>",
            "<Stamp> タグ : 属性 Size に設定されている \"不定形\" は、A0,A1,A2,A3,A4のいずれかでなければなりません。",
            {}},
        ValueCase{"StampNotUseClears",
                  "<StampInformation><Stamp Size=\"A1\" Portrait=\"not_use\"/></StampInformation>",
                  "",
                  {{"/StampInformation/Stamp[A1]@Portrait", "STAMP1|"}}},
        ValueCase{"StampEmptyKeeps",
                  "<StampInformation IsUse=\"0\"><Stamp Size=\"A1\" Portrait=\"\"/></StampInformation>",
                  "",
                  {{"/StampInformation@IsUse", "1|0"}}},
        ValueCase{"FunctionType",
                  "<PrinterFunction PrinterNo=\"1\"><Function Type=\"製本\"/></PrinterFunction>",
                  "<Function> タグ : 属性 Type に設定されている \"製本\" "
                  "は、ステープル,パンチ,集約,Z折り,両面,折り機スタンプ,"
                  "折り機パンチ,折り機耳折りのいずれかでなければなりません。",
                  {}},
        ValueCase{"FunctionCheck2",
                  "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" Check=\"2\"/></PrinterFunction>",
                  "<Function> タグ : 属性 Check に設定されている \"2\" は、0,1 のいずれかでなければなりません。",
                  {}},
        ValueCase{
            "FunctionPortraitNotDigits",
            "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" Portrait=\"1 or 1=1\"/></PrinterFunction>",
            "<Function> タグ : 属性 Portrait に設定されている \"1 or 1=1\" に数値以外の文字が含まれています。",
            {}},
        ValueCase{
            "FunctionPortraitId",
            "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" PortraitID=\"102\"/></PrinterFunction>",
            "",
            {{"/PrinterFunction[1]/Function[ステープル]@Portrait", "101|102"}}},
        ValueCase{
            "FunctionLandscapeIdNotDigits",
            "<PrinterFunction PrinterNo=\"1\"><Function Type=\"ステープル\" LandscapeID=\"x\"/></PrinterFunction>",
            "<Function> タグ : 属性 LandscapeID に設定されている \"x\" に数値以外の文字が含まれています。",
            {}},
        // The printer does not offer it, so the cell has nothing to change.
        ValueCase{"FunctionNotOffered",
                  "<PrinterFunction PrinterNo=\"1\"><Function Type=\"両面\" Check=\"1\"/></PrinterFunction>",
                  "出図設定情報の上書きに失敗。<PrinterFunction> の上書きに失敗しました。",
                  {}},
        ValueCase{
            "PrinterNo3",
            "<PrinterFunction PrinterNo=\"3\"><Function Type=\"ステープル\" Check=\"0\"/></PrinterFunction>",
            "<PrinterFunction> タグ : 属性 PrinterNo に設定されている \"3\" は、1,2 のいずれかでなければなりません。",
            {}},
        ValueCase{
            "Function2Type",
            "<PrinterFunction2 PrinterNo=\"1\"><Function Size=\"A0\" Type=\"トレイ\" ID=\"1\"/></PrinterFunction2>",
            "<Function> タグ : 属性 Type に設定されている \"トレイ\" は、紙折り,給紙トレイ,排紙先 "
            "のいずれかでなければなりません。",
            {}},
        ValueCase{
            "Function2FreeSize",
            "<PrinterFunction2 PrinterNo=\"1\"><Function Size=\"不定形\" Type=\"排紙先\" ID=\"1\"/></PrinterFunction2>",
            "<Function> タグ : 属性 Size に設定されている \"不定形\" "
            "は、A0,A1,A2,A3,A4のいずれかでなければなりません。",
            {}},
        ValueCase{"Function2PIdNotDigits",
                  "<PrinterFunction2 PrinterNo=\"1\"><Function Size=\"A0\" Type=\"給紙トレイ\" "
                  "pID=\"a\"/></PrinterFunction2>",
                  "<Function> タグ : 属性 pID に設定されている \"a\" に数値以外の文字が含まれています。",
                  {}},
        ValueCase{"Function2PId",
                  "<PrinterFunction2 PrinterNo=\"1\"><Function Size=\"A0\" Type=\"給紙トレイ\" "
                  "pID=\"502\"/></PrinterFunction2>",
                  "",
                  {{"/PrinterFunction2[1]/Function[A0][給紙トレイ]@ID", "501|502"}}},
        // A4 is never folded: there is no such setting to change.
        ValueCase{
            "Function2FoldOnA4",
            "<PrinterFunction2 PrinterNo=\"1\"><Function Size=\"A4\" Type=\"紙折り\" ID=\"401\"/></PrinterFunction2>",
            "出図設定情報の上書きに失敗。<PrinterFunction2> の上書きに失敗しました。",
            {}}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(Overrides, AJobUnitOtherThanZeroOrOneExcludesTheDepartment) {
    // The fourth argument starts with a space because OneCell pastes it straight into the
    // DepartmentCode start tag.
    const PlotRun run = Run(OneCell("製造部", "1", "<BasicInformation Copies=\"5\"/>", " PrintJobUnit=\"2\""));
    ASSERT_EQ(run.converted, 1) << run.log;
    // A PrintJobUnit of 2 is logged at level 1, and the whole department is excluded from plotting
    // rather than the value being corrected.
    EXPECT_TRUE(
        run.LoggedAt(1,
                     "タグ <DepartmentCode> : 属性 PrintJobUnit : \"2\" は不正な値です。0 or 1 のみ指定できます。"
                     "この部署は出図対象から除外します。"))
        << run.log;
    // An excluded department has Copies 0 in every cell, not the override's 5 or the baseline's 1.
    // 設計部 stays at its baseline 1 in all three cells.
    for (const char* serialNo : {"1", "2", "3"}) {
        EXPECT_EQ(
            plotfile_test::Cell(*run.model, "製造部", serialNo)->getChild("BasicInformation")->getAttrOr("Copies"),
            "0");
        EXPECT_EQ(
            plotfile_test::Cell(*run.model, "設計部", serialNo)->getChild("BasicInformation")->getAttrOr("Copies"),
            "1");
    }
}

// With PrintJobUnit 1, the Copies of the department's first listed cell spread to every other cell
// the department lists.
TEST_F(Overrides, ASetJobUnitGivesTheFirstCellsCopiesToEveryCellItLists) {
    // Cell 2 is listed only with an empty PaperSize, which is enough to make it take cell 1's
    // Copies of 4. Cell 3 is not listed at all.
    const std::string list =
        "<DistributionList><DepartmentCode DeptName=\"設計部\" PrintJobUnit=\"1\">"
        "<OutputControl SerialNo=\"1\"><BasicInformation Copies=\"4\"/></OutputControl>"
        "<OutputControl SerialNo=\"2\"><PaperSize/></OutputControl></DepartmentCode></DistributionList>";
    const PlotRun run = Run(list);
    ASSERT_EQ(run.converted, 1) << run.log;
    const auto copies = [&](const char* serialNo) {
        return plotfile_test::Cell(*run.model, "設計部", serialNo)->getChild("BasicInformation")->getAttrOr("Copies");
    };
    EXPECT_EQ(copies("1"), "4");
    EXPECT_EQ(copies("2"), "4");
    // An unlisted cell is outside the job unit and keeps the baseline's 1.
    EXPECT_EQ(copies("3"), "1");
    // The accepted PrintJobUnit value stays on the first DepartmentCode of the model's
    // DistributionList.
    EXPECT_EQ(run.model->GetDistributionList()->getChild(0)->getAttrOr("PrintJobUnit"), "1");
}

TEST_F(Overrides, AMissingJobUnitIsTheDepartmentsOwn) {
    const PlotRun run = Run(OneCell("設計部", "1", "<BasicInformation Copies=\"2\"/>"));
    ASSERT_EQ(run.converted, 1) << run.log;
    // Without a PrintJobUnit attribute in the input, conversion writes "0" onto the department
    // code.
    const GfxNode* code = run.model->getChild("Plot/DistributionList/DepartmentCode");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getAttrOr("PrintJobUnit"), "0");

    // A default-constructed model with no matrix still fills in "0". This holds even for a
    // department name that matches no column, so the default does not depend on the department
    // being found.
    CGfxNodeExForPlotFile model;
    GfxNodeEx code2(GfxNode::kElement, "DepartmentCode");
    code2.setAttr("DeptName", "どこにもない部署");
    code2.spawn("OutputControl")->spawn("BasicInformation")->setAttr("Copies", "3");
    model.CheckPrintJobUnitAndCopies(code2);
    EXPECT_EQ(code2.getAttrOr("PrintJobUnit"), "0");
}

TEST_F(Overrides, OverridesForWhatTheMatrixLacksAreReportedAndLeftOut) {
    // 品質保証部 is not among the departments Run creates, so its override is reported at level 2 and
    // every cell stays as in the baseline.
    const PlotRun department = Run(OneCell("品質保証部", "1", "<BasicInformation Copies=\"2\"/>"));
    ASSERT_EQ(department.converted, 1) << department.log;
    EXPECT_TRUE(department.LoggedAt(2, "部署名 \"品質保証部\" は出図先の部署にありません。")) << department.log;
    EXPECT_TRUE(ChangedCells(department).empty());

    // Serial 9 is outside drawings 1–3, which again leads to a level 2 message and no cell
    // changes.
    const PlotRun drawing = Run(OneCell("設計部", "9", "<BasicInformation Copies=\"2\"/>"));
    ASSERT_EQ(drawing.converted, 1) << drawing.log;
    EXPECT_TRUE(
        drawing.LoggedAt(2, "<OutputControl> タグ : 属性 SerialNo : \"9\" の図面は出図マトリクスにありません。"))
        << drawing.log;
    EXPECT_TRUE(ChangedCells(drawing).empty());
}

// Department attributes on a server where 製造部 has a cover sheet.
class DepartmentAttributes : public ::testing::Test {
protected:
    // This suite runs on its own demo server. Before any run, the t_group row for 製造部 is given the
    // cover sheet SOUHU1, so the column starts with one.
    static void SetUpTestSuite() {
        s_own = std::make_unique<plotfile_test::OwnDemoServer>();
        plotfile_test::RunSql(*s_own->admin, "update t_group set HaihuFile = 'SOUHU1' where GroupID = '製造部'");
    }
    // Resetting the pointer destroys the server that SetUpTestSuite created.
    static void TearDownTestSuite() { s_own.reset(); }

    static const GfxNode& Column(const PlotRun& run) {
        // The lookup finds the 製造部 column by its DeptName attribute, among the DepartmentCode
        // children of the converted model's DistributionList.
        return *run.model->GetDistributionList()->getChild("DepartmentCode", "DeptName", "製造部");
    }

    static PlotRun Run(const std::string& attributes) {
        // Empty attributes produce no DistributionList at all rather than a bare DepartmentCode,
        // so Run("") gives the column exactly as the server defines it.
        const std::string list = attributes.empty() ? ""
                                                    : "<DistributionList><DepartmentCode DeptName=\"製造部\"" +
                                                          attributes + "/></DistributionList>";
        return s_own->Run("", Departments({"製造部"}) + list);
    }

    static inline std::unique_ptr<plotfile_test::OwnDemoServer> s_own;
};

// Each case gives the PrintSouhu attribute the column should end up with.
TEST_F(DepartmentAttributes, TheCoverSheetIsKeptChangedOrDropped) {
    const struct {
        std::string attributes;
        std::string coverSheet;
    } cases[] = {{"", "SOUHU1"},
                 {" PrintSouhu=\"\"", "SOUHU1"},
                 {" PrintSouhu=\"Not_Use\"", ""},
                 {" PrintSouhu=\"SOUHU2\"", "SOUHU2"}};
    for (const auto& c : cases) {
        const PlotRun run = Run(c.attributes);
        ASSERT_EQ(run.converted, 1) << run.log;
        EXPECT_EQ(Column(run).getAttrOr("PrintSouhu"), c.coverSheet) << c.attributes;
    }
}

// Identity and printer attributes on the DepartmentCode are not taken over, whatever text they
// hold. Of the five attributes given, only PrintJobUnit changes the column, from 0 to 1.
TEST_F(DepartmentAttributes, TheColumnsIdentityAndPrintersStay) {
    const PlotRun plain = Run("");
    const PlotRun run =
        Run(" DeptNo=\"7\" t_group_ObjectID=\"1); delete from t_header; --\" Printer01ID=\"99\""
            " Printer02=\"X\" PrintJobUnit=\"1\"");
    ASSERT_EQ(run.converted, 1) << run.log;
    const Changes expected{{"@PrintJobUnit", "0|1"}};
    // Only the attributes are copied into bare nodes, so Differences compares the columns' own
    // attributes and ignores their children.
    GfxNodeEx before(GfxNode::kElement, "DepartmentCode");
    GfxNodeEx after(GfxNode::kElement, "DepartmentCode");
    for (const auto& [name, value] : Column(plain).getAttrs()) before.setAttr(name, value);
    for (const auto& [name, value] : Column(run).getAttrs()) after.setAttr(name, value);
    // The paths in the result start at "@" because both nodes have no children, which leaves
    // attribute differences only.
    EXPECT_EQ(plotfile_test::Differences(before, after), expected);
}

}  // namespace
