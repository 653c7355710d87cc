// The output control node: where the job attributes go, what counts as a complete size
// element, the kind look-ups and the job-unit display text.

#include <gtest/gtest.h>

#include <functional>

#include "PlotTestSupport.h"

namespace {

// withJob and withCopies are passed straight to SetBasicInformation. expectedXml is the parent's
// whole XML, so attributes written onto the parent are checked too.
struct BasicCase {
    const char* name;
    const char* parentName;
    int withJob;
    int withCopies;
    SYUTUZU_BASIC_INFORMATION info;
    const char* expectedXml;  // the parent with the output control inside
};

void PrintTo(const BasicCase& c, std::ostream* out) { *out << c.name; }

class SetBasicInformation : public ::testing::TestWithParam<BasicCase> {};

TEST_P(SetBasicInformation, WritesTheJobAttributesWhereTheyBelong) {
    const BasicCase& c = GetParam();
    CGfxNodeExForOutputControl parent(GfxNode::kElement, c.parentName);
    // The parent is itself an output control node. The cast checks that it spawns an OutputControl
    // child of the same type.
    auto* control = dynamic_cast<CGfxNodeExForOutputControl*>(parent.spawn("OutputControl"));
    ASSERT_NE(control, nullptr);
    control->SetBasicInformation(c.info, c.withJob, c.withCopies);
    EXPECT_EQ(parent.getXml(), c.expectedXml);
}

// In the first case, set unit 1 under a DepartmentCode parent also writes the job attributes on
// the parent. With job unit 0 they stay on the node, and PrintDirection is left out. A 0 in the
// sixth settings field writes an empty cover sheet name. withCopies 0 drops Copies, and withJob 0
// drops all job attributes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetBasicInformation,
    ::testing::Values(
        BasicCase{"SetUnitUnderDepartmentCode",
                  "DepartmentCode",
                  1,
                  1,
                  {3, 1, 2, 3, 4, 1, "c.xml", 1},
                  "<DepartmentCode PrintSouhu=\"c.xml\" PrintJobUnit=\"1\" PrintDirection=\"0\">"
                  "<OutputControl PrintSouhu=\"c.xml\" PrintJobUnit=\"1\" PrintDirection=\"0\">"
                  "<BasicInformation Copies=\"3\" LeftMargin=\"1\" UpperMargin=\"2\" XOffset=\"3\" YOffset=\"4\"/>"
                  "</OutputControl></DepartmentCode>"},
        BasicCase{"FileUnitElsewhereStaysOnTheNode",
                  "OriginalDepartment",
                  1,
                  1,
                  {2, 0, 0, 0, 0, 1, "c.xml", 0},
                  "<OriginalDepartment><OutputControl PrintSouhu=\"c.xml\" PrintJobUnit=\"0\">"
                  "<BasicInformation Copies=\"2\" LeftMargin=\"0\" UpperMargin=\"0\" XOffset=\"0\" YOffset=\"0\"/>"
                  "</OutputControl></OriginalDepartment>"},
        BasicCase{"NoCoverSheetFlagWritesAnEmptyName",
                  "X",
                  1,
                  0,
                  {9, 0, 0, 0, 0, 0, "ignored.xml", 0},
                  "<X><OutputControl PrintSouhu=\"\" PrintJobUnit=\"0\">"
                  "<BasicInformation LeftMargin=\"0\" UpperMargin=\"0\" XOffset=\"0\" YOffset=\"0\"/>"
                  "</OutputControl></X>"},
        BasicCase{"WithoutJobOnlyTheNumbers",
                  "DepartmentCode",
                  0,
                  0,
                  {9, 5, 6, 7, 8, 1, "c.xml", 1},
                  "<DepartmentCode><OutputControl>"
                  "<BasicInformation LeftMargin=\"5\" UpperMargin=\"6\" XOffset=\"7\" YOffset=\"8\"/>"
                  "</OutputControl></DepartmentCode>"}),
    [](const ::testing::TestParamInfo<BasicCase>& info) { return info.param.name; });

TEST(OutputControl, InitializeLeavesAnEmptyOutputControl) {
    // Settings are filled and the node is renamed first, so the check shows that Initialize
    // removes children and attributes and also restores the name OutputControl.
    auto control = plottest::MakeOutputControl(plottest::SampleSettings());
    control->setName("Department");
    control->Initialize();
    EXPECT_EQ(control->getXml(), "<OutputControl/>");
}

TEST(OutputControl, SettersWriteTheDepartmentAttributes) {
    CGfxNodeExForOutputControl control;
    control.SetDeptName("設計&開発");
    control.SetDeptObjectID("12");
    control.SetSouhuName("s.xml");
    control.SetJobSetPrintInfo(1, 0);
    // Attributes appear in the order the setters ran, with the & of the name escaped.
    EXPECT_EQ(control.getXml(),
              "<OutputControl Name=\"設計&amp;開発\" t_group_ObjectID=\"12\" PrintSouhu=\"s.xml\" "
              "PrintDirection=\"1\" PrintJobUnit=\"0\"/>");
}

// Free sizes are written into the same PaperSize element as the paper sizes. A second write
// replaces the first rather than adding to it, so the count stays at 16 and reading returns the
// changed set.
TEST(OutputControl, FreeSizesJoinThePaperSizesOnceHoweverOftenTheyAreWritten) {
    const PRINT_INFORMATION info = plottest::SampleSettings();
    CGfxNodeExForOutputControl control;
    control.SetPaperSizeInfo(info.paperSize);
    control.SetFreeSizeInfo(info.freeSize);
    FREESIZE_INFORMATION changed = info.freeSize;
    changed.sizes[2].percent = 60;
    control.SetFreeSizeInfo(changed);

    const GfxNode* paperSize = control.getChild("PaperSize");
    ASSERT_NE(paperSize, nullptr);
    EXPECT_EQ(paperSize->getChildSize(), 16);
    PAPER_SIZE_INFORMATION sizes;
    FREESIZE_INFORMATION freeSizes;
    control.GetPaperSizeInfo(sizes);
    control.GetFreeSizeInfo(freeSizes);
    EXPECT_EQ(sizes, info.paperSize);
    EXPECT_EQ(freeSizes, changed);
}

TEST(OutputControl, ReadingSizesKeepsWhatTheXmlDoesNotName) {
    CGfxNodeExForOutputControl control;
    GfxNode* paperSize = control.spawn("PaperSize");
    GfxNode* a2 = paperSize->spawn("Percent");
    a2->setAttr("Size", "A2");
    a2->setAttr("Value", "80");
    a2->setAttr("Turn", "RIGHT");
    GfxNode* unknown = paperSize->spawn("Fixed");
    unknown->setAttr("Size", "B4");
    unknown->setAttr("NewSize", "A3");

    PAPER_SIZE_INFORMATION info;
    info.sizes[0].newSize = "kept";
    // Only sizes named in the XML are updated. A2 fills index 2, and the B4 element leaves index 0
    // alone, even though the kind look-up gives 0 for an unknown name such as A5. Untouched
    // entries keep their prior values.
    ASSERT_EQ(control.GetPaperSizeInfo(info), 1);
    EXPECT_EQ(info.sizes[2].kind, PAPER_SIZE_ELEMENT::kPercent);
    EXPECT_EQ(info.sizes[2].percent, 80);
    EXPECT_EQ(info.sizes[2].turnRight, 1);
    EXPECT_EQ(info.sizes[0].newSize, "kept");
    EXPECT_EQ(info.sizes[4].kind, PAPER_SIZE_ELEMENT::kEqual);
}

struct CompletenessCase {
    const char* element;
    std::vector<const char*> attributes;
    int expected;
};

// Equal needs Size and Turn, Fixed also needs NewSize, and Percent also needs Value, not NewSize.
// Other element names pass with no attributes at all. Only presence counts, so every value is "x".
TEST(OutputControl, CheckPaperSizeNodeNeedsTheAttributesOfItsKind) {
    const std::vector<CompletenessCase> cases = {
        {"Equal", {"Size", "Turn"}, 1},
        {"Equal", {"Size"}, 0},
        {"Equal", {"Turn"}, 0},
        {"Fixed", {"Size", "Turn", "NewSize"}, 1},
        {"Fixed", {"Size", "Turn"}, 0},
        {"Fixed", {"Size", "NewSize"}, 0},
        {"Percent", {"Size", "Turn", "Value"}, 1},
        {"Percent", {"Size", "Turn", "NewSize"}, 0},
        {"TurnChange", {}, 1},
        {"Anything", {}, 1},
    };
    for (const CompletenessCase& c : cases) {
        GfxNode element(GfxNode::kElement, c.element);
        for (const char* name : c.attributes) element.setAttr(name, "x");
        EXPECT_EQ(CGfxNodeExForOutputControl::CheckPaperSizeNode(element), c.expected) << element.getXml();
    }
}

struct KindCase {
    const char* lookUp;
    std::function<int(std::string_view)> function;
    const char* name;
    int expected;
};

// Each look-up returns the name's position in its table. The size and after-process tables give 0
// for an unknown name, the same as their first entry, while the paper fold table gives -1.
// Matching is exact: lower-case "fold" and the free size spelled with full-width katakana are not
// found.
TEST(OutputControl, KindLookUpsFollowTheTables) {
    using C = CGfxNodeExForOutputControl;
    const std::vector<KindCase> cases = {
        {"paper size", C::GetPaperSizeKind, "A0", 0},
        {"paper size", C::GetPaperSizeKind, "A4", 4},
        {"paper size", C::GetPaperSizeKind, "不定形", 5},
        {"paper size", C::GetPaperSizeKind, "A5", 0},
        {"free size", C::GetFreeSizeKind, "不定形ｻｲｽﾞ1", 0},
        {"free size", C::GetFreeSizeKind, "不定形ｻｲｽﾞ10", 9},
        {"free size", C::GetFreeSizeKind, "不定形サイズ2", 0},
        {"after-process", C::GetAfterProcGroupKind, "PUNCH", 1},
        {"after-process", C::GetAfterProcGroupKind, "BOTHSIDE", 4},
        {"after-process", C::GetAfterProcGroupKind, "BIN", 0},
        {"is after-process", [](std::string_view n) { return C::isAfterProcGroupKind(n) ? 1 : 0; }, "FOLD", 1},
        {"is after-process", [](std::string_view n) { return C::isAfterProcGroupKind(n) ? 1 : 0; }, "fold", 0},
        {"is after-process", [](std::string_view n) { return C::isAfterProcGroupKind(n) ? 1 : 0; }, "PAPERFOLD", 0},
        {"paper fold", C::GetPaperFoldAfterProcGroupKind, "PAPERFOLD_STAMP", 0},
        {"paper fold", C::GetPaperFoldAfterProcGroupKind, "PAPERFOLD_CORNER", 2},
        {"paper fold", C::GetPaperFoldAfterProcGroupKind, "STAPLE", -1},
        {"tray group", C::GetAfterProc2GroupKind, "BIN", 0},
        {"tray group", C::GetAfterProc2GroupKind, "OUTPUTTRAY", 1},
        {"tray group", C::GetAfterProc2GroupKind, "PAPERFOLD", 2},
        {"tray type", C::GetAfterProc2GroupKindFromType, "給紙トレイ", 0},
        {"tray type", C::GetAfterProc2GroupKindFromType, "紙折り", 2},
    };
    for (const KindCase& c : cases) EXPECT_EQ(c.function(c.name), c.expected) << c.lookUp << " " << c.name;
}

TEST(OutputControl, JobSetPrintStringNamesUnitAndOrder) {
    using C = CGfxNodeExForOutputControl;
    // The first argument picks the unit (1 set, 0 file) and the second the order (1 reverse, 0
    // normal). Any other value drops its part: (0, 7) keeps only the unit text, and (2, 1) keeps "
    // / " with the order.
    EXPECT_EQ(C::GetJobSetPrintString(1, 1), "セット単位 / 逆順");
    EXPECT_EQ(C::GetJobSetPrintString(0, 0), "ファイル単位 / 正順");
    EXPECT_EQ(C::GetJobSetPrintString(0, 7), "ファイル単位");
    EXPECT_EQ(C::GetJobSetPrintString(2, 1), " / 逆順");
    // Each call returns its own text; an earlier result is not overwritten.
    const std::string first = C::GetJobSetPrintString(0, 0);
    (void)C::GetJobSetPrintString(1, 1);
    EXPECT_EQ(first, "ファイル単位 / 正順");
}

}  // namespace
