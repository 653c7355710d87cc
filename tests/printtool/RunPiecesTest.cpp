// Smaller pieces of a print tool run: the server's convert-to-TIFF table, the total of
// copies, the error file, the progress line and the message texts.

#include <gtest/gtest.h>

#include "CKelvaneApp.h"
#include "ConsoleLines.h"
#include "ConvertFileExtsReading.h"
#include "ErrorFile.h"
#include "MessageText.h"
#include "SqlText.h"
#include "TerminalProgress.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;

namespace {

// Builds a document node, feeds the whole string to GfxSax2 and returns that node, so callers
// reach elements by slash paths such as "wps/answer/ConvertToTiff". Callers keep the returned
// pointer alive while they use nodes taken from it.
std::unique_ptr<GfxNodeEx> parsed(const std::string& xml) {
    auto document = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxSax2(*document).parse(xml.data(), xml.size());
    return document;
}

// One row of the convert table: a name that becomes the test name, the fragment placed inside the
// answer, and the table the reader must give back.
struct ConvertCase {
    const char* name;
    const char* xml;  // the answer's ConvertToTiff element ("" for none)
    // The expected result, where nullopt means the reader must refuse the whole answer rather than
    // return part of it.
    std::optional<std::vector<ConvertFileExts>> table;
};

// Test names, not bytes, in the listing.
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class ConvertTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTable, IsReadOrRefused) {
    // Wraps the fragment as <wps><answer>…</answer></wps>. For "NoElement" the fragment is empty,
    // so the path finds no ConvertToTiff, and the reader must still answer nullopt for that.
    const auto document = parsed(std::string("<wps><answer>") + GetParam().xml + "</answer></wps>");
    EXPECT_EQ(readConvertFileExts(document->getChild("wps/answer/ConvertToTiff")), GetParam().table);
}

using Table = std::vector<ConvertFileExts>;

// "TwoTypes" shows empty items being dropped from a comma list: "tif,,tiff," reads as {"tif",
// "tiff"}. Each other case lacks one thing: any Convert entry, a Type, an Extension, or a
// non-empty Extension. Each of these turns the whole table into nullopt. The last argument makes
// each case's name its test name, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConvertTable,
    ::testing::Values(
        ConvertCase{"TwoTypes",
                    "<ConvertToTiff><Convert Type=\"PDF\"><Extension>pdf</Extension></Convert>"
                    "<Convert Type=\"TIFF\"><Extension>tif,,tiff,</Extension></Convert></ConvertToTiff>",
                    Table{{"PDF", {"pdf"}}, {"TIFF", {"tif", "tiff"}}}},
        ConvertCase{"NoElement", "", std::nullopt},
        ConvertCase{"NoEntry", "<ConvertToTiff/>", std::nullopt},
        ConvertCase{"NoType", "<ConvertToTiff><Convert><Extension>pdf</Extension></Convert></ConvertToTiff>",
                    std::nullopt},
        ConvertCase{"NoExtension", "<ConvertToTiff><Convert Type=\"PDF\"/></ConvertToTiff>", std::nullopt},
        ConvertCase{"EmptyExtension", "<ConvertToTiff><Convert Type=\"PDF\"><Extension/></Convert></ConvertToTiff>",
                    std::nullopt}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

// Copies are summed over each OutputControl of each DepartmentCode. A missing Copies attribute, or
// a missing BasicInformation, adds nothing, so the sum is 2 + 0 + 3 = 5.
TEST(TotalCopies, AddsEveryCellOfEveryDepartment) {
    const auto document = parsed(
        "<DistributionList>"
        "<DepartmentCode><OutputControl><BasicInformation Copies=\"2\"/></OutputControl>"
        "<OutputControl><BasicInformation Copies=\"0\"/></OutputControl></DepartmentCode>"
        "<DepartmentCode><OutputControl><BasicInformation/></OutputControl><OutputControl/>"
        "<OutputControl><BasicInformation Copies=\"3\"/></OutputControl></DepartmentCode>"
        "</DistributionList>");
    const GfxNode& list = *document->getChild("DistributionList");
    EXPECT_EQ(CKelvaneApp::GetTotalCopies_(list), 5);
    // The temporary document lives until the end of the full expression, so the node from getChild
    // is used while it still exists. An empty list totals 0.
    EXPECT_EQ(CKelvaneApp::GetTotalCopies_(*parsed("<DistributionList/>")->getChild("DistributionList")), 0);
}

TEST(ErrorFile, HoldsTheErrorLinesOfTheLog) {
    const twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("error-file-");
    const fs::path log = folder.path() / "Comlog" / "plan_20090918051209.log";
    // The error file sits beside the log, with "_err" put before the extension.
    EXPECT_EQ(errorFilePath(log), folder.path() / "Comlog" / "plan_20090918051209_err.log");

    tarnwick_test::writeFile(log,
                             "[2009/09/18-05:12:09] 4 INFO  => OTHER ログイン\n"
                             "[2009/09/18-05:12:09] 2 ERROR => 図面を除外します\n"
                             "[2009/09/18-05:12:10] 1 ERROR => 内容が不正です\n"
                             "続きの行\n");
    // An older error file is written first, so the next checks show it is replaced whole, not
    // appended to.
    tarnwick_test::writeFile(errorFilePath(log), "an older error file");
    ASSERT_TRUE(writeErrorFile(log, errorFilePath(log)));
    // Only the ERROR lines are kept, in their order, each ending in CR LF. The INFO line is
    // dropped, and so is the unprefixed continuation line after the last error.
    EXPECT_EQ(tarnwick_test::readFile(errorFilePath(log)),
              "[2009/09/18-05:12:09] 2 ERROR => 図面を除外します\r\n"
              "[2009/09/18-05:12:10] 1 ERROR => 内容が不正です\r\n");
    // A log that does not exist makes writeErrorFile return false.
    EXPECT_FALSE(writeErrorFile(folder.path() / "missing.log", folder.path() / "missing_err.log"));
}

TEST(ErrorFile, EditorIsTheUsersChoice) {
    // An empty VISUAL is passed over, so EDITOR is used.
    const tarnwick_test::ScopedEnvironment visual("VISUAL", "");
    const tarnwick_test::ScopedEnvironment editor("EDITOR", "emacs -nw");
    EXPECT_EQ(editorCommand(), "emacs -nw");
    // Once VISUAL is non-empty it wins over EDITOR, which is still set.
    const tarnwick_test::ScopedEnvironment chosen("VISUAL", "code --wait");
    EXPECT_EQ(editorCommand(), "code --wait");
}

TEST(TerminalProgress, NamesTheDepartmentAndDrawingOfEachStep) {
    // Two departments of three drawings: two header steps, then three drawing steps each.
    TerminalProgress progress(stderr, 2, 3);
    // The bracketed department name in this message is what each Line shows. It stays until the
    // message changes, so step 8, in department 2, still names it.
    progress.setProcessMessage("部署: [製造部] 登録中...");
    EXPECT_EQ(progress.Line(2), "出図登録: 部署 2/2 の準備");
    EXPECT_EQ(progress.Line(3), "出図登録: 部署 1/2 [製造部] 図面 1/3");
    EXPECT_EQ(progress.Line(5), "出図登録: 部署 1/2 [製造部] 図面 3/3");
    // Step 8 is 2 header steps + 3 drawings of department 1 + the 3rd drawing of department 2.
    EXPECT_EQ(progress.Line(8), "出図登録: 部署 2/2 [製造部] 図面 3/3");
}

TEST(MessageTexts, FillInTheirPlacesInOrder) {
    // Each %s takes the next value in order.
    EXPECT_EQ(messageWith("出図ファイル \"%s\" ： %s", {"a.xml", "理由"}), "出図ファイル \"a.xml\" ： 理由");
    // A %s with no value left to fill it stays as written.
    EXPECT_EQ(messageWith("%s と %s", {"一"}), "一 と %s");
    // Other % sequences are left alone, and a %s inside a value is not expanded again.
    EXPECT_EQ(messageWith("100% %d %s", {"x%s"}), "100% %d x%s");
    // Every single quote is doubled, so one quote becomes two and two become four.
    EXPECT_EQ(sqlQuoted("o'brien''"), "o''brien''''");
    // Each CR LF or LF becomes one space, and trailing line breaks vanish instead of leaving
    // spaces at the end.
    EXPECT_EQ(oneLine("出図ファイル \"a\" は内容が不正です。\r\n詳細は\nログ\n\n"), "出図ファイル \"a\" は内容が不正です。 詳細は ログ");
}

}  // namespace
