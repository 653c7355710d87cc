/*
 * Tests findWatchedFile, which looks in one folder for a file whose extension is in a
 * comma-separated list and reports a WatchResult, along with the splitExtensions and fileExtension
 * helpers. The fixture's holds writes small files into a fresh temporary folder; the cases cover
 * extension matching, which entries count, a missing or non-folder path and an unreadable folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "AgentTestFiles.h"
#include "WatchFolder.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using twagent::findWatchedFile;
using twagent::WatchResult;

class WatchFolderTest : public testing::Test {
protected:
    // Creates each named file, relative to the fixture folder, with the content x.
    void holds(std::initializer_list<const char*> names) {
        for (const char* name : names) twtest::writeText(folder.path() / name, "x");
    }
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("watch-test-");
};

// Extensions match whole and without regard to case: tif misses a.tiff, TIF finds plan.Tif, only
// the part after the last dot of a.b.tif counts, a name with no dot never matches, an empty list
// or * finds nothing, and list entries are trimmed and lose a leading dot.
TEST_F(WatchFolderTest, ExtensionsCompareWholeAndIgnoringCase) {
    struct Case {
        std::initializer_list<const char*> files;
        const char* extensions;
        WatchResult expected;
    } const cases[] = {
        {{"a.tiff"}, "tif,pdf", WatchResult::NothingFound},
        {{"a.tiff", "B.PDF"}, "tif,pdf", WatchResult::Found},
        {{"plan.Tif"}, "TIF", WatchResult::Found},
        {{"a.b.tif"}, "tif", WatchResult::Found},
        {{"tif"}, "tif", WatchResult::NothingFound},
        {{"a.tif"}, "", WatchResult::NothingFound},
        {{"a.tif"}, " pdf , .tif ", WatchResult::Found},
        {{"a.tif"}, "*", WatchResult::NothingFound},
        {{}, "tif", WatchResult::NothingFound},
    };
    for (const Case& c : cases) {
        // Emptying the folder between cases keeps files from the previous case from matching.
        fs::remove_all(folder.path());
        fs::create_directory(folder.path());
        holds(c.files);
        EXPECT_EQ(findWatchedFile(folder.path(), c.extensions), c.expected) << c.extensions;
    }
}

// A folder named incoming.tif is not a match, but a .tif symlink to a regular file is, so the
// check looks through links.
TEST_F(WatchFolderTest, OnlyRegularFilesCount) {
    fs::create_directory(folder.path() / "incoming.tif");
    EXPECT_EQ(findWatchedFile(folder.path(), "tif"), WatchResult::NothingFound);
    holds({"real.txt"});
    fs::create_symlink(folder.path() / "real.txt", folder.path() / "link.tif");
    EXPECT_EQ(findWatchedFile(folder.path(), "tif"), WatchResult::Found);
}

// A path that does not exist and a path naming a plain file both report FolderMissing.
TEST_F(WatchFolderTest, MissingFolderOrAFileInstead) {
    holds({"plain.txt"});
    EXPECT_EQ(findWatchedFile(folder.path() / "missing", "tif"), WatchResult::FolderMissing);
    EXPECT_EQ(findWatchedFile(folder.path() / "plain.txt", "tif"), WatchResult::FolderMissing);
}

TEST_F(WatchFolderTest, UnreadableFolderIsAccessDenied) {
    // Root can list the folder whatever its mode bits, so AccessDenied would not appear.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    holds({"a.tif"});
    // Write and search but no read permission leaves the folder unlistable, which must give
    // AccessDenied.
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_EQ(findWatchedFile(folder.path(), "tif"), WatchResult::AccessDenied);
    // Full owner rights come back so the temporary folder can be removed.
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST(WatchExtensions, SplitAndFileExtension) {
    EXPECT_EQ(twagent::splitExtensions("tif,pdf"), (std::vector<std::string>{"tif", "pdf"}));
    // Splitting trims spaces, drops empty pieces and a leading dot, and keeps the case as written.
    EXPECT_EQ(twagent::splitExtensions(" tif ,,.PDF,"), (std::vector<std::string>{"tif", "PDF"}));
    EXPECT_TRUE(twagent::splitExtensions("").empty());
    // fileExtension returns what follows the last dot, and an empty string when there is no dot.
    EXPECT_EQ(twagent::fileExtension("a.b.tiff"), "tiff");
    EXPECT_EQ(twagent::fileExtension("noext"), "");
}

}  // namespace
