/*
 * Checks how the file store names and places uploads, and the spool file that holds an upload's
 * bytes. plainFileName reduces a client's name to one last component that cannot leave the store's
 * folder, falling back to upload when nothing usable is left. store then files a finished spool
 * under that name in a fresh folder directly below the root. A spool that nobody stores removes
 * its file when destroyed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "services/FileStore.h"
#include "wire/SpoolFile.h"

namespace tarnwickd::services {
namespace {

struct NameCase {
    const char* clientName;
    const char* storedName;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.clientName << "\" -> " << c.storedName; }

class PlainFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainFileName, KeepsOnlyALastComponentThatCannotLeaveTheFolder) {
    EXPECT_EQ(FileStore::plainFileName(GetParam().clientName), GetParam().storedName);
}

INSTANTIATE_TEST_SUITE_P(ClientNames, PlainFileName,
                         ::testing::Values(NameCase{"plan.tif", "plan.tif"}, NameCase{"../../x", "x"},
                                           NameCase{"C:\\work\\A-001.tif", "A-001.tif"},
                                           NameCase{"/etc/passwd", "passwd"}, NameCase{"..", "upload"},
                                           NameCase{"sub/..", "upload"}, NameCase{"", "upload"},
                                           NameCase{"dir/", "upload"}, NameCase{"a\nb\tc.pdf", "abc.pdf"},
                                           NameCase{"図面 01.tif", "図面 01.tif"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return "Case" + std::to_string(info.index); });

TEST(PlainFileNameLength, LongNamesAreCutAtACharacterAndKeepTheirExtension) {
    std::string longName;
    // 100 characters of 3 bytes plus .pdf make 304 bytes. A limit of 200 leaves at most 196 for
    // the stem, and a stem of whole 3-byte characters is then at most 65 of them, 195 bytes.
    for (int i = 0; i < 100; ++i) longName += "図";  // 3 bytes each
    const auto name = FileStore::plainFileName(longName + ".pdf");
    EXPECT_LE(name.size(), 200u);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    EXPECT_EQ((name.size() - 4) % 3, 0u);
}

TEST(FileStoreTest, EachUploadGetsItsOwnFolderInsideTheRoot) {
    testing::TempFolder temp;
    const FileStore store(temp.path() / "files");
    std::filesystem::path stored[2];
    // Both uploads carry the same client name, yet each must land in its own folder directly below
    // the root with its bytes intact.
    for (auto& path : stored) {
        wire::SpoolFile spool(temp.path() / "files" / ".incoming");
        spool.append("TIFF bytes");
        spool.finish();
        path = store.store(spool, "../../x");
    }
    EXPECT_NE(stored[0].parent_path(), stored[1].parent_path());
    for (const auto& path : stored) {
        EXPECT_EQ(path.filename(), "x");
        EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::absolute(temp.path() / "files"));
        std::ifstream file(path);
        std::string content((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(content, "TIFF bytes");
    }
}

TEST(SpoolFileTest, UnclaimedAttachmentIsRemoved) {
    testing::TempFolder temp;
    std::filesystem::path path;
    {
        wire::SpoolFile spool(temp.path());
        spool.append("partial");
        path = spool.path();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tarnwickd::services
