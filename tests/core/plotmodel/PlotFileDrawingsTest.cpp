// The drawing list of a plot command file: which drawings are kept, dropped or
// completed, serial numbers, and the paper sizes measured for a hand-over run.

#include <gtest/gtest.h>

#include "PlotFileServerFixture.h"
#include "core/papersize/DrawingFixtures.h"

namespace {

using plotfile_test::Departments;
using plotfile_test::Drawing;
using plotfile_test::PlotRun;
using plotfile_test::PlotXml;

// Attributes for a FileName: the flag in upper case plus all three ids. With them, a name that is
// not in the suite's folder, such as "two.tif" or "remote.pdf", is still kept.
constexpr const char* kQuillonIds = " IsQuillon=\"TRUE\" DeploymentId=\"D1\" EntryId=\"E1\" FolderId=\"F1\"";

// In the cases below "{folder}" stands for the suite's folder, which holds one.tif,
// two.TIFF, two.tif, two.dxf, three.pdf and a folder sub.tif.
class Drawings : public plotfile_test::DemoServerSuite {
protected:
    // Runs once for the suite. The base set-up comes first so that s_folder exists before the
    // files are made. sub.tif is made a directory, so a .tif name exists that is not a file.
    static void SetUpTestSuite() {
        DemoServerSuite::SetUpTestSuite();
        for (const char* name : {"one.tif", "two.TIFF", "two.tif", "two.dxf", "three.pdf"}) Existing(name);
        std::filesystem::create_directory(s_folder->file("sub.tif"));
    }

    // Replaces each "{folder}", 8 characters long, by the suite's folder path, so
    // "{folder}/two.dxf" becomes that path plus "/two.dxf". It is used on both the drawing XML and
    // the expected message, so both name the same path.
    static std::string InFolder(std::string text) {
        for (std::size_t at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}", at)) {
            text.replace(at, 8, s_folder->path().string());
        }
        return text;
    }

    // Wraps the given Drawing elements in a whole plot file with an empty PlotControl and the
    // single department 設計部, then converts it. `configure` may change the model's settings first.
    static PlotRun Run(const std::string& drawings, const std::function<void(CGfxNodeExForPlotFile&)>& configure = {}) {
        return Convert(PlotXml("", drawings, Departments({"設計部"})), configure);
    }

    // Lists the SerialNo text of each child of the converted drawing list, in order, so a dropped
    // drawing shows as a gap such as {"1", "3"}.
    static std::vector<std::string> KeptSerialNumbers(const PlotRun& run) {
        std::vector<std::string> kept;
        const GfxNode& list = *run.model->GetDrawingList();
        for (int i = 0; i < list.getChildSize(); ++i) kept.push_back(list.getChild(i)->getChild("SerialNo")->getText());
        return kept;
    }
};

struct DrawingCase {
    // Becomes the test's name through the lambda that ends the instantiation, so it must be unique
    // and a valid identifier.
    const char* name;
    std::string drawing;  // one Drawing, serial number 2, between two good ones
    std::string message;  // the level-2 line when it is dropped; empty when kept
};

class DrawingChecks : public Drawings, public ::testing::WithParamInterface<DrawingCase> {};

// The case's drawing sits between two drawings that are kept, so the counts below show whether
// only the middle one was dropped.
TEST_P(DrawingChecks, KeepOrDropOneDrawing) {
    const DrawingCase& c = GetParam();
    const PlotRun run =
        Run(Drawing(Existing("one.tif"), "1") + InFolder(c.drawing) + Drawing(Existing("three.pdf"), "3"),
            [](CGfxNodeExForPlotFile& model) { model.SetDataFormName("show"); });
    // A dropped drawing does not fail the conversion; only that drawing is left out.
    ASSERT_EQ(run.converted, 1) << run.log;
    const bool dropped = !c.message.empty();
    const std::vector<std::string> kept =
        dropped ? std::vector<std::string>{"1", "3"} : std::vector<std::string>{"1", "2", "3"};
    EXPECT_EQ(KeptSerialNumbers(run), kept);
    // MaxSerialNo counts the kept drawings rather than giving the highest SerialNo: with 1 and 3
    // kept it is "2", not "3".
    EXPECT_EQ(run.model->GetDrawingList()->getAttrOr("MaxSerialNo"), dropped ? "2" : "3");
    // With one department, the matrix has one element per kept drawing, so 2 or 3.
    EXPECT_EQ(run.model->GetDistributionList()->GetDistributionElementNum(), dropped ? 2 : 3);
    if (dropped) {
        EXPECT_TRUE(run.LoggedAt(2, InFolder(c.message))) << run.log;
        // A drop leaves the worst level of the log at -100, not at the level 2 of its line.
        EXPECT_EQ(run.worstLevel, -100);
    } else {
        // With every drawing kept, nothing is logged above level 0.
        EXPECT_EQ(run.worstLevel, 0) << run.log;
    }
}

// An upper-case .TIFF is accepted. A missing file, a directory, a refused extension, and a missing
// or empty FileName are dropped. A Quillon drawing is kept only with the flag exactly "TRUE" and
// all three ids, and its PortraitType, not its own extension, decides acceptance. Quillon ids
// without the flag drop it. A SerialNo that is missing, holds a non-digit or has a leading zero is
// dropped, and "02" gets the same message as "2a".
INSTANTIATE_TEST_SUITE_P(
    List, DrawingChecks,
    ::testing::Values(
        DrawingCase{"LocalFile", Drawing("{folder}/two.TIFF", "2"), ""},
        DrawingCase{"MissingFile", Drawing("/nowhere/two.tif", "2"),
                    "タグ <Drawing> : <Filename>  ファイル名 \"/nowhere/two.tif\" : 指定のファイルは存在しません。"},
        DrawingCase{"AFolderIsNoFile", Drawing("{folder}/sub.tif", "2"), "指定のファイルは存在しません。"},
        DrawingCase{"RefusedExtension", Drawing("{folder}/two.dxf", "2"),
                    "タグ <Drawing> : <Filename> : ファイル名 \"{folder}/two.dxf\" の拡張子は出図の対象外です。"},
        DrawingCase{"NoFileName", "<Drawing><SerialNo>2</SerialNo></Drawing>",
                    "タグ <Drawing> : <Filename> がありません。このタグは必須項目です。"},
        DrawingCase{"EmptyFileName", Drawing("", "2"),
                    "タグ <Drawing> : <Filename> : ファイル名が設定されていません。"},
        DrawingCase{"QuillonFile", Drawing("two.tif", "2", kQuillonIds), ""},
        DrawingCase{
            "QuillonLowerCaseTrue",
            Drawing("two.tif", "2", " IsQuillon=\"true\" DeploymentId=\"D\" EntryId=\"E\" FolderId=\"F\""),
            "タグ <Drawing> : <Filename>  : ファイル名 \"two.tif\" 属性 IsQuillon に TRUE 以外が設定されています。"},
        DrawingCase{"QuillonWithoutFolder",
                    Drawing("two.tif", "2", " IsQuillon=\"TRUE\" DeploymentId=\"D\" EntryId=\"E\""),
                    "タグ <Drawing> : <Filename>  ファイル名 \"two.tif\" : QUILLON 上のファイル印刷に必要な属性 "
                    "DeploymentId,EntryId,FolderId がそろっていません。"},
        DrawingCase{"QuillonShownByPortraitType",
                    Drawing("two.dxf", "2", std::string(kQuillonIds) + " PortraitType=\"PDF\""), ""},
        DrawingCase{"QuillonRefusedPortraitType",
                    Drawing("two.dxf", "2", std::string(kQuillonIds) + " PortraitType=\"dxf\""),
                    "タグ <Drawing> : <Filename> : ファイル名 \"two.dxf\" の拡張子は出図の対象外です。"},
        DrawingCase{"QuillonIdsWithoutFlag", Drawing("{folder}/two.tif", "2", " EntryId=\"E\""),
                    "IsQuillon 属性が未定義な状態で、QUILLON 上のファイルの情報が定義されています。"},
        DrawingCase{"NoSerialNo", "<Drawing><FileName>{folder}/two.tif</FileName></Drawing>",
                    "タグ <Drawing> : ファイル名 \"{folder}/two.tif\" : <SerialNo> が存在しません"},
        DrawingCase{"SerialNoNotANumber", Drawing("{folder}/two.tif", "2a"),
                    "<SerialNo> の値 \"2a\" に数字以外が設定されています。"},
        DrawingCase{"SerialNoWithZero", Drawing("{folder}/two.tif", "02"),
                    "<SerialNo> の値 \"02\" に数字以外が設定されています。"}),
    [](const ::testing::TestParamInfo<DrawingCase>& info) { return info.param.name; });

// Kept drawings get marks and defaults. The three drawings are a local file, a Quillon file, and a
// file that brings its own title, plan number and viewer name.
TEST_F(Drawings, KeptDrawingsAreMarkedAndCompleted) {
    const std::string local = Existing("A&B.tif");
    std::string escaped = local;
    // Written as "&amp;amp;", which the XML parser reads as "&amp;" and the model then reads as
    // "&", so the name must come back as the plain path.
    escaped.replace(escaped.find('&'), 1, "&amp;amp;");
    const PlotRun run = Run(Drawing(escaped, "1") + Drawing("remote.pdf", "2", kQuillonIds) +
                            Drawing(Existing("c.pdf"), "3", " FileTitle=\"題名\"",
                                    "<PlanNo>P-3</PlanNo><FileNameForViewer>v.pdf</FileNameForViewer>"));
    ASSERT_EQ(run.converted, 1) << run.log;
    // Set because the second drawing carries the Quillon ids.
    EXPECT_TRUE(run.model->IsHaveQuillonData());
    const GfxNode& list = *run.model->GetDrawingList();

    const GfxNode& first = *list.getChild(0);
    EXPECT_EQ(first.getChild("FileName")->getText(), local);
    // A local drawing is marked both on the Drawing and on its FileName.
    EXPECT_EQ(first.getAttrOr("IsLocal"), "TRUE");
    EXPECT_EQ(first.getChild("FileName")->getAttrOr("IsLocal"), "TRUE");
    // Without a FileTitle, the file's base name is used, and the same name becomes the PlanNo. The
    // viewer name defaults to the full path.
    EXPECT_EQ(first.getChild("FileName")->getAttrOr("FileTitle"), "A&B.tif");
    EXPECT_EQ(first.getChild("PlanNo")->getText(), "A&B.tif");
    EXPECT_EQ(first.getChild("FileNameForViewer")->getText(), local);
    ASSERT_NE(first.getChild("LayoutItems"), nullptr);
    // The matrix cell of 設計部 and drawing 1 carries the drawing's file name.
    EXPECT_EQ(plotfile_test::Cell(*run.model, "設計部", "1")->getAttrOr("FileName"), local);

    const GfxNode& second = *list.getChild(1);
    EXPECT_EQ(second.getAttrOr("IsQuillon"), "TRUE");
    // A Quillon drawing gets no IsLocal attribute at all, rather than "FALSE".
    EXPECT_EQ(second.getAttr("IsLocal"), nullptr);
    // The Quillon ids reach the drawing's cell; "E1" comes from kQuillonIds.
    EXPECT_EQ(plotfile_test::Cell(*run.model, "設計部", "2")->getAttrOr("EntryId"), "E1");

    const GfxNode& third = *list.getChild(2);
    // Values written in the file win over the defaults.
    EXPECT_EQ(third.getChild("FileName")->getAttrOr("FileTitle"), "題名");
    EXPECT_EQ(third.getChild("PlanNo")->getText(), "P-3");
    EXPECT_EQ(third.getChild("FileNameForViewer")->getText(), "v.pdf");
}

// Two kept drawings with the same SerialNo fail the whole conversion, unlike a single bad drawing.
TEST_F(Drawings, ASerialNumberUsedTwiceFailsTheConversion) {
    const PlotRun run = Run(Drawing(Existing("one.tif"), "1") + Drawing(Existing("two.tif"), "1"));
    EXPECT_EQ(run.converted, 0);
    EXPECT_TRUE(run.LoggedAt(
        2, "タグ <Drawing> : <SerialNo> に設定されている数字がユニークではありません。この出図ファイルは不正です。"))
        << run.log;
    // A drawing dropped for another reason does not count.
    const PlotRun dropped = Run(Drawing(Existing("one.tif"), "1") + Drawing("/nowhere/two.tif", "1"));
    // The second "1" names a missing file, so it is dropped before the uniqueness check and the
    // conversion goes on.
    EXPECT_EQ(dropped.converted, 1) << dropped.log;
}

// A child of DrawingList that is not a Drawing ends the run at level 1 with nothing converted,
// even beside a good drawing.
TEST_F(Drawings, ThoseThatAreNotDrawingsStopTheCheck) {
    const PlotRun run = Run(Drawing(Existing("one.tif"), "1") + "<Sheet/>");
    EXPECT_EQ(run.converted, 0);
    EXPECT_TRUE(run.LoggedAt(1, "<DrawingList> の内容が不正です。")) << run.log;
}

// With its only drawing dropped, the file still converts, leaving no drawings and an empty matrix.
TEST_F(Drawings, AllDroppedLeavesAnEmptyMatrix) {
    const PlotRun run = Run(Drawing("/nowhere/one.tif", "1"));
    ASSERT_EQ(run.converted, 1) << run.log;
    EXPECT_EQ(run.model->GetDrawingList()->getAttrOr("MaxSerialNo"), "0");
    EXPECT_EQ(run.model->GetDistributionList()->GetDistributionElementNum(), 0);
}

// Sizes are measured only when both settings in `measure` are made. The loop at the end removes
// each one in turn.
TEST_F(Drawings, AHandOverRunMeasuresItsDrawings) {
    // A3 landscape at 100 dpi, and an A4 portrait PDF.
    papersize_test::WriteTiff(s_folder->file("a3.tif"), {{1654, 1169, 100.0F, 100.0F, 2}});
    papersize_test::WriteBytes(s_folder->file("a4.pdf"), papersize_test::OnePagePdf("0 0 595 842"));
    // A PDF header with no page, so its size cannot be read.
    papersize_test::WriteBytes(s_folder->file("broken.pdf"), "%PDF-1.4 nothing else");
    // The fourth drawing is a Quillon file outside the folder and gets no size.
    const std::string drawings = Drawing(s_folder->file("a3.tif"), "1") + Drawing(s_folder->file("a4.pdf"), "2") +
                                 Drawing(s_folder->file("broken.pdf"), "3") +
                                 Drawing("remote.tif", "4", std::string(kQuillonIds) + " PortraitType=\"tiff\"");
    const auto measure = [](CGfxNodeExForPlotFile& model) {
        model.SetExecuteNUXFlag(true);
        model.SetIsGetPaperSize(0);
    };
    const PlotRun run = Run(drawings, measure);
    ASSERT_EQ(run.converted, 1) << run.log;
    const GfxNode& list = *run.model->GetDrawingList();
    const auto size = [&](int index) {
        const GfxNode* original = list.getChild(index)->getChild("OriginalSize");
        return original != nullptr ? original->getAttrOr("Xmm") + "x" + original->getAttrOr("Ymm") : std::string();
    };
    // 1654 pixels at 100 dpi is 16.54 in × 25.4 = 420.1 mm, and 1169 pixels is 296.9 mm, read back
    // as 420x297. For the PDF, 595 / 72 × 25.4 = 209.9 and 842 / 72 × 25.4 = 297.0, read back as
    // 210x297.
    EXPECT_EQ(size(0), "420x297");
    EXPECT_EQ(size(1), "210x297");
    // The broken PDF gets no OriginalSize and a level-3 line, but the run still converts.
    EXPECT_EQ(size(2), "");
    EXPECT_EQ(size(3), "");
    EXPECT_TRUE(run.LoggedAt(3, "broken.pdf\" の用紙サイズを取得できません。")) << run.log;
    // The demo server works with the OTHER system: no document server to ask.
    EXPECT_TRUE(run.LoggedAt(2, "システム連携の状態が取得できません。サーバ側に異常があります。")) << run.log;
    const GfxNode* cell = plotfile_test::Cell(*run.model, "設計部", "1");
    // The measured size reaches the cell of drawing 1, named A3.
    EXPECT_EQ(cell->getAttrOr("HaveSizeInfo"), "1");
    EXPECT_EQ(cell->getAttrOr("OrgSizeName"), "A3");

    // Nothing is measured for a run that registers itself, or with the setting 1.
    for (const auto& configure : std::vector<std::function<void(CGfxNodeExForPlotFile&)>>{
             [](CGfxNodeExForPlotFile& model) { model.SetIsGetPaperSize(0); },
             [](CGfxNodeExForPlotFile& model) { model.SetExecuteNUXFlag(true); }}) {
        // Each configure makes only one of the two settings, so one missing setting is enough to
        // skip measuring.
        const PlotRun unmeasured = Run(drawings, configure);
        ASSERT_EQ(unmeasured.converted, 1);
        EXPECT_EQ(unmeasured.model->GetDrawingList()->getChild(0)->getChild("OriginalSize"), nullptr);
    }
}

// An "ai" file whose content is a PDF page is measured as a PDF only when the table lists its
// extension under the pdf entry.
TEST_F(Drawings, AConvertTableNamesThePdfExtensions) {
    papersize_test::WriteBytes(s_folder->file("a4.ai"), papersize_test::OnePagePdf("0 0 595 842"));
    // Each run accepts "ai", so the drawing is kept, and turns measuring on; only the conversion
    // table differs.
    const auto run = [&](std::vector<ConvertFileExts> table) {
        return Run(Drawing(s_folder->file("a4.ai"), "1"), [&](CGfxNodeExForPlotFile& model) {
            model.SetCheckExtArray("ai");
            model.SetConvertFileExts(table);
            model.SetExecuteNUXFlag(true);
            model.SetIsGetPaperSize(0);
        });
    };
    // "AI" in the table matches "a4.ai", so the extension is compared without regard to case.
    const PlotRun listed = run({{"TIFF", {"tif", "tiff"}}, {"pdf", {"pdf", "AI"}}});
    ASSERT_EQ(listed.converted, 1) << listed.log;
    EXPECT_NE(listed.model->GetDrawingList()->getChild("Drawing/OriginalSize"), nullptr);
    // Here "ai" is not listed, so the drawing is kept but not measured.
    const PlotRun unlisted = run({{"PDF", {"pdf"}}});
    ASSERT_EQ(unlisted.converted, 1) << unlisted.log;
    EXPECT_EQ(unlisted.model->GetDrawingList()->getChild("Drawing/OriginalSize"), nullptr);
}

}  // namespace

namespace {

TEST_F(Drawings, AMatrixBeyondTheCellLimitIsRefusedBeforeItIsBuilt) {
    std::string drawings;
    for (const char* serialNo : {"1", "2", "3"}) drawings += Drawing(Existing("one.tif"), serialNo);
    // Returns a configure function. `cells` is captured by value because the function outlives
    // this call.
    const auto limited = [](long cells) {
        return [cells](CGfxNodeExForPlotFile& model) { model.SetMatrixCellLimit(cells); };
    };
    const std::string xml = PlotXml("", drawings, Departments({"設計部", "製造部"}));
    // 3 drawings × 2 departments = 6 cells, against a limit of 5, is refused at level 1.
    const PlotRun refused = Convert(xml, limited(5));
    EXPECT_EQ(refused.converted, 0);
    EXPECT_TRUE(refused.LoggedAt(1, "図面 3 × 部署 2 = 6 セルで、上限の 5 セルを超えています。")) << refused.log;
    // Refused before building, so the distribution list has no children.
    EXPECT_EQ(refused.model->GetDistributionList()->getChildSize(), 0);
    // A limit equal to the count is allowed: 6 cells with a limit of 6 convert.
    EXPECT_EQ(Convert(xml, limited(6)).converted, 1);
    EXPECT_EQ(CGfxNodeExForPlotFile::kDefaultMatrixCellLimit, 100000);
}

}  // namespace
