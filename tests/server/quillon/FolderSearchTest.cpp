// The folder search of the CSV search screen: the folders the server's SearchConfig
// names, searched by file name, never left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DocumentServerClient.h"
#include "support/TestEnvironment.h"

namespace quillon_test {
namespace {

namespace fs = std::filesystem;

// key becomes the text of the row's SearchInfomartion element. documentNumber is sent as
// DocumentNumber and comes back as DocumentNo on the hit.
struct Row {
    std::string key;
    std::string documentNumber;
};

// SearchPath may be a configured folder name such as 図面フォルダ or a filesystem path. SubFolderSearch
// is written only when subFolders is true. Rows are numbered from their position, so the first row
// is 1.
std::unique_ptr<GfxNode> folderCondition(const std::string& path, const std::string& match, const std::vector<Row>& rows,
                                         bool subFolders = false) {
    auto search = std::make_unique<GfxNode>(GfxNode::kElement, "WindowsSearchOption");
    search->setAttr("SearchItti1", match);
    search->setAttr("SearchRetsu1", "1");
    search->setAttr("SearchPath", path);
    if (subFolders) search->setAttr("SubFolderSearch", "1");
    search->setAttr("GetPaperSize", "0");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GfxNode* row = search->spawn("SearchInfomartion", rows[i].key);
        row->setAttr("RowNumber", static_cast<long long>(i + 1));
        row->setAttr("DocumentNumber", rows[i].documentNumber);
    }
    return search;
}

// Depends on the running quillon server's data folder, so it is evaluated at test time.
fs::path drawings() { return quillonServer().dataFolder() / "drawings"; }

// The found paths relative to the drawings folder, in answer order.
std::vector<std::string> foundFiles(const GfxNodeEx& answer) {
    std::vector<std::string> files;
    for (const std::string& path : valuesOf(answer, "ResultFile", "FileName")) {
        // The drawings folder is canonicalised before relating, so a found path becomes e.g.
        // "old/a-001.TIF". canonical throws if the folder does not exist.
        files.push_back(fs::path(path).lexically_relative(fs::canonical(drawings())).string());
    }
    return files;
}

struct FolderCase {
    const char* name;
    // path is a function because drawings() needs the running server, which is not available when
    // the cases are built.
    std::function<std::string()> path;
    const char* match;
    std::vector<Row> rows;
    bool subFolders;
    std::vector<std::string> found;
};

class FolderSearch : public ::testing::TestWithParam<FolderCase> {
protected:
    // The suite adds old/a-001.TIF, with the name and extension in other case, and A-001.txt.
    // A-001.txt is never expected in any case, so a name match alone does not make a file a
    // result.
    static void SetUpTestSuite() {
        fs::create_directories(drawings() / "old");
        fs::copy_file(drawings() / "A-001.tif", drawings() / "old" / "a-001.TIF", fs::copy_options::overwrite_existing);
        tarnwick_test::writeFile(drawings() / "A-001.txt", "not a drawing");
    }
};

TEST_P(FolderSearch, FindsFilesByNameInTheConfiguredFolders) {
    const FolderCase& c = GetParam();
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer()->getSearchWindowsFiles(*folderCondition(c.path(), c.match, c.rows, c.subFolders), result));
    EXPECT_EQ(foundFiles(*result), c.found);
}

// ByFolderPath sends "a-002" and finds A-002.pdf, so names are compared without case.
// old/a-001.TIF is found only when SubFolderSearch is set, or when old itself is the path.
// SeveralRowsInOneWalk expects hits for all rows together, in one list.
INSTANTIATE_TEST_SUITE_P(
    Searches, FolderSearch,
    ::testing::Values(
        FolderCase{"ByFolderName", [] { return std::string("図面フォルダ"); }, "等しい", {{"A-001", "D1"}}, false,
                   {"A-001.tif"}},
        FolderCase{"ByFolderPath", [] { return drawings().string(); }, "0", {{"a-002", "D1"}}, false, {"A-002.pdf"}},
        FolderCase{"WithSubFolders", [] { return std::string("図面フォルダ"); }, "等しい", {{"A-001", "D1"}}, true,
                   {"A-001.tif", "old/a-001.TIF"}},
        FolderCase{"InsideAConfiguredFolder", [] { return (drawings() / "old").string(); }, "含む", {{"001", ""}}, false,
                   {"old/a-001.TIF"}},
        FolderCase{"SeveralRowsInOneWalk", [] { return std::string("図面フォルダ"); }, "始まる",
                   {{"A-00", ""}, {"B", ""}, {"C", ""}}, false, {"A-001.tif", "A-002.pdf", "A-003.pdf", "B-101.tif"}},
        FolderCase{"EndsWith", [] { return std::string("図面フォルダ"); }, "終わる", {{"01", ""}}, false,
                   {"A-001.tif", "B-101.tif"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 2 (Q-1) misses. The hit echoes DOC-2 as DocumentNo. IsQuillon is empty here, where
// entry-search results carry TRUE.
TEST(FolderSearchResult, RowsHitOrNotWithTheirDocumentNumberAndSize) {
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer()->getSearchWindowsFiles(
        *folderCondition("図面フォルダ", "等しい", {{"A-002", "DOC-2"}, {"Q-1", "DOC-Q"}}), result));
    EXPECT_EQ(valuesOf(*result, "HitRowNo", "RowNumber"), std::vector<std::string>{"1"});
    EXPECT_EQ(valuesOf(*result, "UnHitRowNo", "RowNumber"), std::vector<std::string>{"2"});
    const GfxNode* file = elementsOf(*result, "ResultFile").at(0);
    EXPECT_EQ(file->getAttrOr("DocumentNo"), "DOC-2");
    EXPECT_EQ(file->getAttrOr("PlanNo"), "A-002.pdf");
    EXPECT_EQ(file->getAttrOr("IsQuillon"), "");
    ASSERT_NE(file->getChild("OriginalSize"), nullptr);
    EXPECT_EQ(file->getChild("OriginalSize")->getAttrOr("Xmm"), "841");
    EXPECT_EQ(file->getChild("OriginalSize")->getAttrOr("Direction"), "2");
}

// Names the clients could not take are left out of the rows and listed apart.
TEST(FolderSearchResult, NamesTooLongOrWithRefusedCharactersAreListedApart) {
    const fs::path odd = drawings() / "odd";
    // The quote in the name is the refused character. The 240 'n' characters make the second name
    // too long; only E-3.tif remains a normal result.
    tarnwick_test::writeFile(odd / "E-1'quote.tif", "x");
    tarnwick_test::writeFile(odd / ("E-2" + std::string(240, 'n') + ".tif"), "x");
    tarnwick_test::writeFile(odd / "E-3.tif", "x");
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer()->getSearchWindowsFiles(*folderCondition(odd.string(), "始まる", {{"E-", ""}}), result));
    EXPECT_EQ(foundFiles(*result), std::vector<std::string>{"odd/E-3.tif"});
    // Reasons are expected in this order: the quote file, then the long name. Each of the three
    // lists is expected to hold exactly one line.
    EXPECT_EQ(valuesOf(*result, "ExcludedFile", "Reason"), (std::vector<std::string>{"NonValidate", "LongName"}));
    for (const char* list : {"ResultFilePath", "LongNameFilePath", "NonValidateFilePath"}) {
        ASSERT_EQ(elementsOf(*result, list).size(), 1u) << list;
        EXPECT_EQ(tarnwick_test::readLines(elementsOf(*result, list).at(0)->getText()).size(), 1u) << list;
    }
    fs::remove_all(odd);
}

// Under links: loop points to links itself, up points to the drawings folder, away and L-away lead
// outside the data's drawings, L-inside points to a drawing inside, and L-dangling has no target.
// Only L-inside and A-003 reached through up are expected. Links leading out of the folder or to
// nothing are dropped, and the loop must not stop the search.
TEST(FolderSearchResult, LinksCountOnlyInsideTheFolderAndLoopsEndTheWalkNormally) {
    const fs::path links = drawings() / "links";
    const fs::path outside = quillonServer().dataFolder() / "outside";
    fs::create_directories(links);
    fs::create_directories(outside);
    fs::copy_file(drawings() / "A-003.pdf", outside / "L-outside.pdf", fs::copy_options::overwrite_existing);
    fs::create_symlink(links, links / "loop");
    fs::create_symlink("..", links / "up");
    fs::create_symlink(outside, links / "away");
    fs::create_symlink(outside / "L-outside.pdf", links / "L-away.pdf");
    fs::create_symlink(drawings() / "A-003.pdf", links / "L-inside.pdf");
    fs::create_symlink(links / "missing.pdf", links / "L-dangling.pdf");
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer()->getSearchWindowsFiles(
        *folderCondition((drawings() / "links").string(), "始まる", {{"L-", ""}, {"A-003", ""}}, true), result));
    EXPECT_EQ(foundFiles(*result), (std::vector<std::string>{"links/L-inside.pdf", "links/up/A-003.pdf"}));
    fs::remove_all(links);
    fs::remove_all(outside);
}

TEST(FolderSearchRefusal, PlacesOutsideTheConfiguredFoldersAndBadMatchesFail) {
    const auto request = documentServer();
    // Refused paths: the data folder above drawings, /tmp, a path that climbs out with "..", the
    // name 図面 that is not configured, and the empty string. Each makes the call return false with
    // result left null.
    for (const std::string& path : {quillonServer().dataFolder().string(), std::string("/tmp"),
                                    (drawings() / ".." / "drawings").string(), std::string("図面"), std::string()}) {
        std::unique_ptr<GfxNodeEx> result;
        EXPECT_FALSE(request->getSearchWindowsFiles(*folderCondition(path, "等しい", {{"A-001", ""}}), result)) << path;
        EXPECT_EQ(result, nullptr);
    }
    std::unique_ptr<GfxNodeEx> result;
    // 以上 is refused for the folder search, which compares names only.
    EXPECT_FALSE(request->getSearchWindowsFiles(*folderCondition("図面フォルダ", "以上", {{"A-001", ""}}), result));
    // The server goes on serving.
    EXPECT_TRUE(request->getSearchWindowsFiles(*folderCondition("図面フォルダ", "等しい", {{"A-001", ""}}), result));
}

}  // namespace
}  // namespace quillon_test
