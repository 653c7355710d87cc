// Reading a plot command file: its frame, files that are not plot command files at
// all, the layout items, and the settings and checks callers share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotFileFixture.h"

namespace {

using plotfile_test::PlotRun;
using plotfile_test::PlotXml;
using plotfile_test::RunPlot;
using plotfile_test::TemporaryFolder;

// One parameter of FileFrame: `what` becomes the instance's name suffix, `bytes` is written out as
// the whole plot file, and `expected` need only appear somewhere in a level-1 log line, so a
// shared prefix can stand for a whole message.
struct BadFile {
    const char* what;
    std::string bytes;
    std::string expected;  // a text of the level-1 line
};

// Builds an otherwise valid plot file whose DrawingList holds `depth` nested <a> elements, all
// opened and then all closed; with depth 2 the list body is "<a><a></a></a>". Only the depth is
// unusual, so a refusal can come only from the nesting check.
std::string Nested(int depth) {
    std::string xml = "<Plot><PlotControl/><DrawingList>";
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml + "</DrawingList></Plot>";
}

// Every instance gets its own TemporaryFolder, so the file written for one bad input never meets
// another.
class FileFrame : public ::testing::TestWithParam<BadFile> {
protected:
    TemporaryFolder folder;
};

// Each bad file must be refused in the same way: nothing parsed, no exception, worst level -200,
// the expected text logged at level 1, and neither the PlotControl nor the DistributionList handle
// set.
TEST_P(FileFrame, IsRefusedAtLevelOneWithoutRaising) {
    const PlotRun run = RunPlot(folder, GetParam().bytes, nullptr);
    EXPECT_EQ(run.parsed, 0);
    // The streamed message is evaluated only when the expectation fails, which happens only when
    // `raised` holds a value, so the dereference never reaches an empty optional.
    EXPECT_FALSE(run.raised) << *run.raised;
    EXPECT_EQ(run.worstLevel, -200);
    EXPECT_TRUE(run.LoggedAt(1, GetParam().expected)) << run.log;
    EXPECT_EQ(run.model->GetPlotControl(), nullptr);
    EXPECT_EQ(run.model->GetDistributionList(), nullptr);
}

// Three groups of input: a required tag is missing; the XML cannot be read at all, where every
// message starts with the same error-number prefix; and input refused on purpose (DOCTYPE,
// undecodable Shift_JIS bytes, excessive nesting). The lambda names each instance after `what`.
INSTANTIATE_TEST_SUITE_P(
    PlotCommandFile, FileFrame,
    ::testing::Values(
        BadFile{"RootNotPlot", "<Plan><PlotControl/><DrawingList/></Plan>",
                "<Plot> タグが存在しません。<Plot> は出図ファイル XML には必須のタグです。"},
        BadFile{"NoPlotControl", "<Plot><DrawingList/></Plot>",
                "<PlotControl> タグが存在しません。<PlotControl> は出図ファイル XML には必須のタグです。"},
        // The second sentence names <PlotControl>, as it always has.
        BadFile{"NoDrawingList", "<Plot><PlotControl/></Plot>",
                "<DrawingList> タグが存在しません。<PlotControl> は出図ファイル XML には必須のタグです。"},
        BadFile{"NotXml", "This is not a plot.\n", "エラー番号:10000 \""}, BadFile{"Empty", "", "エラー番号:10000 \""},
        BadFile{"Truncated", "<Plot><PlotControl><PlotKind>K</Plot", "エラー番号:10000 \""},
        BadFile{"Doctype", "<!DOCTYPE Plot [<!ENTITY a \"aaaaaaaa\">]><Plot><PlotControl/><DrawingList/></Plot>",
                "DOCTYPE は使用できません。"},
        BadFile{"BadShiftJis",
                "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Plot><PlotControl><PlotKind>\x82</PlotKind>"
                "</PlotControl><DrawingList/></Plot>",
                "Shift_JIS として読めないバイトがあります。"},
        BadFile{"NotUtf8", "<Plot><PlotControl><PlotKind>\xff\xfe</PlotKind></PlotControl><DrawingList/></Plot>",
                "エラー番号:10000 \""},
        BadFile{"DeeplyNested", Nested(100000), "入れ子が深すぎます"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.what; });

// The successful path: one parse, a handle for each part of the file, and an empty distribution
// list whose MaxDeptNo is "-1".
TEST(PlotCommandFile, AParsedFileHasItsPartsAndAnEmptyMatrix) {
    TemporaryFolder folder;
    const PlotRun run = RunPlot(folder,
                                PlotXml("<PlotKind>K</PlotKind>", plotfile_test::Drawing("a.tif", "1"),
                                        "<OriginalDepartment/><DistributionList/>"),
                                nullptr);
    ASSERT_EQ(run.parsed, 1) << run.log;
    ASSERT_NE(run.model->GetPlotControl(), nullptr);
    EXPECT_EQ(run.model->GetPlotControl()->getName(), "PlotControl");
    ASSERT_NE(run.model->GetDrawingList(), nullptr);
    EXPECT_EQ(run.model->GetDrawingList()->getChildSize(), 1);
    ASSERT_NE(run.model->GetOriginalDepartment(), nullptr);
    ASSERT_NE(run.model->GetDistributionList(), nullptr);
    EXPECT_EQ(run.model->GetDistributionList()->getAttrOr("MaxDeptNo"), "-1");
    // No departments were given, so the list gets its attribute but no children.
    EXPECT_EQ(run.model->GetDistributionList()->getChildSize(), 0);
    // The success message wraps the path of the temporary file, which changes from run to run, so
    // its start and its end are matched separately.
    EXPECT_TRUE(run.Logged("4 INFO  => XML ファイル \"")) << run.log;
    EXPECT_TRUE(run.Logged(".xml\" 読み込み正常終了。")) << run.log;
    EXPECT_EQ(run.worstLevel, 0);
}

TEST(PlotCommandFile, AShiftJisFileReadsTheSameAsUtf8) {
    TemporaryFolder folder;
    // "設計部" in CP932.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Plot><PlotControl><PlotDepartment>"
        "\x90\xdd\x8c\x76\x95\x94</PlotDepartment></PlotControl><DrawingList/></Plot>";
    const PlotRun run = RunPlot(folder, xml, nullptr);
    ASSERT_EQ(run.parsed, 1) << run.log;
    // The expected value is a plain UTF-8 literal, so getText must hand back text already
    // converted from the declared Shift_JIS.
    EXPECT_EQ(run.model->GetPlotControl()->getChild("PlotDepartment")->getText(), "設計部");
}

// A missing PlotKind and an empty <PlotKind/> both give std::nullopt, not an empty string; only a
// kind with text comes back as a value. The one folder serves all three runs.
TEST(PlotCommandFile, PrintTypeIdIsNullForAMissingOrEmptyPlotKind) {
    TemporaryFolder folder;
    const struct {
        std::string control;
        std::optional<std::string> expected;
    } cases[] = {{"", std::nullopt}, {"<PlotKind/>", std::nullopt}, {"<PlotKind>TEST</PlotKind>", "TEST"}};
    for (const auto& c : cases) {
        const PlotRun run = RunPlot(folder, PlotXml(c.control, ""), nullptr);
        ASSERT_EQ(run.parsed, 1);
        EXPECT_EQ(run.model->GetPrintTypeID(), c.expected) << c.control;
    }
}

// ---- layout items ----

std::string WithLayout(const std::string& fields) {
    // A one-drawing plot (a.tif, serial 1) whose drawing carries a <LayoutItems> block holding the
    // given fields.
    return PlotXml("", plotfile_test::Drawing("a.tif", "1", "", "<LayoutItems>" + fields + "</LayoutItems>"));
}

const GfxNode* FirstField(const PlotRun& run) {
    // Dereferences the model and the list without checking them, so call it only after `parsed`
    // has been asserted to be 1.
    return run.model->GetDrawingList()->getChild("Drawing/LayoutItems/Field");
}

TEST(LayoutItems, AnEscapedAmpersandIsReadAndWrittenBack) {
    TemporaryFolder folder;
    // The XML text &amp;amp; is the value "&amp;", which the model reads as "&".
    const PlotRun run = RunPlot(folder, WithLayout("<Field Name=\"図面名\" Value=\"基礎 &amp;amp; 詳細\"/>"), nullptr);
    ASSERT_EQ(run.parsed, 1) << run.log;
    EXPECT_EQ(FirstField(run)->getAttrOr("Value"), "基礎 & 詳細");
}

// The limit counts characters, not bytes: 255 copies of a multi-byte character are kept unchanged,
// and 256 are cut back to exactly those 255.
TEST(LayoutItems, ValuesOverTwoHundredFiftyFiveCharactersAreCutWithAWarning) {
    TemporaryFolder folder;
    std::string exact;
    std::string over;
    for (int i = 0; i < 255; ++i) exact += "図";
    over = exact + "面";
    const PlotRun kept = RunPlot(folder, WithLayout("<Field Name=\"N\" Value=\"" + exact + "\"/>"), nullptr);
    ASSERT_EQ(kept.parsed, 1);
    EXPECT_EQ(FirstField(kept)->getAttrOr("Value"), exact);
    // At exactly the limit, no warning of any kind is logged.
    EXPECT_FALSE(kept.Logged("WARNING")) << kept.log;

    const PlotRun cut = RunPlot(folder, WithLayout("<Field Name=\"N\" Value=\"" + over + "\"/>"), nullptr);
    ASSERT_EQ(cut.parsed, 1);
    EXPECT_EQ(FirstField(cut)->getAttrOr("Value"), exact);
    // The level-3 warning quotes the full, uncut value and names the attribute "N"; it leaves
    // worstLevel at 0.
    EXPECT_TRUE(cut.Logged("3 WARNING => <LayoutItems> の 属性 N のデータ \"" + over +
                           "\" が255 文字を超えています。この属性は 255 文字に切り捨てられます。"))
        << cut.log;
    EXPECT_EQ(cut.worstLevel, 0);
}

// Unlike an overlong value, a forbidden character aborts the run: `raised` carries a message that
// names the offending attribute, Name or Value.
TEST(LayoutItems, ForbiddenCharactersRaiseNamingTheAttribute) {
    TemporaryFolder folder;
    const struct {
        std::string field;
        std::string attribute;
    } cases[] = {{"<Field Name=\"a&quot;b\" Value=\"v\"/>", "Name"},
                 {"<Field Name=\"n\" Value=\"it&apos;s\"/>", "Value"},
                 {"<Field Name=\"n\" Value=\"x&amp;gt;y\"/>", "Value"},
                 // "&amp;" is read as "&" first, and "&lt;" is what is left.
                 {"<Field Name=\"n\" Value=\"&amp;amp;lt;\"/>", "Value"}};
    for (const auto& c : cases) {
        const PlotRun run = RunPlot(folder, WithLayout(c.field), nullptr);
        ASSERT_TRUE(run.raised) << c.field;
        EXPECT_EQ(*run.raised, "<DrawingList> の内容が不正です。<LayoutItems> の 属性 " + c.attribute +
                                   " に禁則文字を含む <Field> ノードが存在しています。この出図ファイルは不正です。");
    }
}

// ---- settings ----

TEST(CheckExtArray, KeepsLowerCaseExtensionsWithALeadingDot) {
    // Each comma-separated item is lower-cased and given a leading dot, so ".TIF" becomes "..tif".
    // Empty items are dropped, and "" or "," leaves an empty list.
    const struct {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"tif,PDF", {".tif", ".pdf"}}, {".TIF", {"..tif"}}, {"tif,,tiff,", {".tif", ".tiff"}}, {"", {}}, {",", {}}};
    for (const auto& c : cases) {
        CGfxNodeExForPlotFile model;
        model.SetCheckExtArray("old");
        // Setting "old" first shows that a later call replaces the list instead of adding to it.
        model.SetCheckExtArray(c.text);
        EXPECT_EQ(model.GetCheckExtArray(), c.expected) << c.text;
    }
}

TEST(CheckExtArray, AcceptsAPathByTheExtensionOfItsFileName) {
    CGfxNodeExForPlotFile model;
    model.SetCheckExtArray("tif,PDF");
    const struct {
        std::string path;
        bool accepted;
    } cases[] = {{"/in/plan.TIF", true},   {"plan.pdf", true},      {"/in/plan.tiff", false}, {"/in.tif/plan", false},
                 {"C:\\in.tif\\p", false}, {"plan.tif.dxf", false}, {"/in/.tif", true},       {"plan", false}};
    for (const auto& c : cases) EXPECT_EQ(model.IsAcceptedExtension(c.path), c.accepted) << c.path;

    // A model whose list was never set accepts no path at all.
    CGfxNodeExForPlotFile acceptsNothing;
    EXPECT_FALSE(acceptsNothing.IsAcceptedExtension("plan.tif"));
}

// "tiff" and "pdf" pass in any letter case, while "tif" does not; an empty value passes only when
// refuseEmpty is false.
TEST(CheckPortraitType, AcceptsTiffAndPdfInAnyCase) {
    const struct {
        std::string value;
        bool refuseEmpty;
        bool accepted;
    } cases[] = {{"tiff", true, true},  {"PDF", true, true}, {"Tiff", false, true}, {"tif", true, false},
                 {"dxf", false, false}, {"", true, false},   {"", false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGfxNodeExForPlotFile::CheckPortraitType(c.value, c.refuseEmpty), c.accepted)
            << c.value << " " << c.refuseEmpty;
    }
}

// Both copies are checked after the original is destroyed, and every handle is compared with a
// getChild lookup on the copy itself, so each handle must point into that copy's own tree. The
// settings made in `configure` must carry over as well.
TEST(PlotFileModel, ACopyOwnsItsTreeAndItsHandlesPointIntoIt) {
    TemporaryFolder folder;
    PlotRun run = RunPlot(folder,
                          PlotXml("<PlotKind>K</PlotKind>", plotfile_test::Drawing("a.tif", "1"),
                                  "<OriginalDepartment><OutputControl Name=\"D\"/></OriginalDepartment>"),
                          nullptr, [](CGfxNodeExForPlotFile& model) {
                              model.SetIsGetPaperSize(0);
                              model.SetConvertFileExts({{"PDF", {"pdf"}}});
                          });
    ASSERT_EQ(run.parsed, 1);
    const CGfxNodeExForPlotFile copy(*run.model);
    CGfxNodeExForPlotFile assigned;
    assigned = copy;
    run.model.reset();
    // The static_cast gives both initializer-list elements the same type, a pointer to a const
    // model, so one loop covers the copy-constructed and the assigned model.
    for (const CGfxNodeExForPlotFile* model : {&copy, static_cast<const CGfxNodeExForPlotFile*>(&assigned)}) {
        ASSERT_NE(model->GetDrawingList(), nullptr);
        EXPECT_EQ(model->GetDrawingList()->getParent(), model->getChild("Plot"));
        EXPECT_EQ(model->GetPlotControl(), model->getChild("Plot/PlotControl"));
        EXPECT_EQ(model->GetOriginalDepartment(), model->getChild("Plot/OriginalDepartment"));
        EXPECT_EQ(model->GetPrintTypeID(), "K");
        ASSERT_NE(model->GetDistributionList(), nullptr);
        EXPECT_EQ(model->GetDistributionList()->getAttrOr("MaxDeptNo"), "-1");
        EXPECT_TRUE(model->IsGetPaperSize());
        EXPECT_EQ(model->GetConvertFileExts().size(), 1U);
        EXPECT_EQ(model->GetCheckExtArray().size(), 3U);
    }
}

TEST(PlotFileModel, FiftyMegabytesOfDrawingsParse) {
    TemporaryFolder folder;
    std::string drawings;
    const std::string layout =
        "<LayoutItems><Field Name=\"図面名\" Value=\"" + std::string(120, 'x') + "\"/></LayoutItems>";
    // Drawings are added until the text reaches 50 MiB (52428800 bytes). Each has its own serial
    // number and path plus a 120-character layout field, and the paths under /nowhere are never
    // created, so only parsing is exercised.
    for (int serial = 1; drawings.size() < 50U * 1024 * 1024; ++serial) {
        drawings += plotfile_test::Drawing("/nowhere/plan" + std::to_string(serial) + ".tif", std::to_string(serial),
                                           "", layout);
    }
    const PlotRun run = RunPlot(folder, PlotXml("", drawings), nullptr);
    ASSERT_EQ(run.parsed, 1) << run.log;
    // More than 150000 drawings must reach the list, so the large input is neither cut short nor
    // refused.
    EXPECT_GT(run.model->GetDrawingList()->getChildSize(), 150000);
}

}  // namespace
