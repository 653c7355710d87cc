// A file written beside its final path and renamed into place: the old file survives
// anything short of a commit, and permissions follow the replaced file or the kind
// of file asked for.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "dav/GfxException.h"
#include "dav/GfxReplacingFile.h"

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::size_t entriesIn(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(ReplacingFile, OldFileStaysUntilCommitAndNoTemporaryIsLeft) {
    TempDir dir;
    const std::string path = dir.write("history.csv", "old\n");
    {
        GfxReplacingFile file(path);
        file.write("new, half");
        EXPECT_EQ(TempDir::read(path), "old\n");
    }  // dropped without commit
    EXPECT_EQ(TempDir::read(path), "old\n");
    EXPECT_EQ(entriesIn(dir), 1u);

    GfxReplacingFile file(path);
    file.write("new\n");
    file.write("whole\n");
    file.commit();
    EXPECT_EQ(TempDir::read(path), "new\nwhole\n");
    EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(ReplacingFile, PermissionsOfReplacedAndNewFiles) {
    TempDir dir;
    const std::string replaced = dir.write("kept.csv", "x");
    ASSERT_EQ(::chmod(replaced.c_str(), 0640), 0);
    GfxReplacingFile keep(replaced, GfxReplacingFile::NewFileAccess::Shared);
    keep.commit();
    EXPECT_EQ(modeOf(replaced), 0640u);

    const mode_t previous = ::umask(027);
    GfxReplacingFile shared(dir.file("shared.csv"), GfxReplacingFile::NewFileAccess::Shared);
    shared.commit();
    GfxReplacingFile owner(dir.file("owner.xml"));
    owner.commit();
    ::umask(previous);
    EXPECT_EQ(modeOf(dir.file("shared.csv")), 0640u);
    EXPECT_EQ(modeOf(dir.file("owner.xml")), 0600u);
}

TEST(ReplacingFile, FailuresNameThePath) {
    TempDir dir;
    try {
        GfxReplacingFile file(dir.file("no/such/folder/x.csv"));
        FAIL() << "a file in a missing folder was opened";
    } catch (const GfxException& error) {
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_NE(std::string(error.getErrorMessage()).find("no/such/folder/x.csv"), std::string::npos);
    }
    // A folder in the way: the rename fails at commit and the folder stays.
    std::filesystem::create_directory(dir.file("taken"));
    GfxReplacingFile file(dir.file("taken"));
    file.write("x");
    EXPECT_THROW(file.commit(), GfxException);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
}

}  // namespace
