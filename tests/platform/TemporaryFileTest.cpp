/*
 * Checks TemporaryFile and TemporaryFolder. Each is expected to create a unique name that starts
 * with the given prefix inside TMPDIR and to remove what it made when destroyed, unless keep was
 * called. The fixture's scratch folder is made before the fixture points TMPDIR at it, so every
 * created path can be compared with scratch.path().
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "ScopedEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using twplatform::TemporaryFile;
using twplatform::TemporaryFolder;

class TemporaryFileTest : public testing::Test {
protected:
    void SetUp() override { environment.set("TMPDIR", scratch.path().string()); }

    TemporaryFolder scratch = TemporaryFolder::create("tmpdir-test-");
    twtest::ScopedEnvironment environment;
};

TEST_F(TemporaryFileTest, CreatedWithThePrefixInTmpdirAndRemovedAfterwards) {
    fs::path created;
    {
        TemporaryFile file = TemporaryFile::create("plot");
        created = file.path();
        EXPECT_EQ(created.parent_path(), scratch.path());
        EXPECT_TRUE(created.filename().string().starts_with("plot"));
        ASSERT_EQ(::write(file.fd(), "abc", 3), 3);
        // The bytes go in through the descriptor and the size is read through the path, which
        // shows that fd and path name the same file.
        EXPECT_EQ(fs::file_size(created), 3u);
        // After the move only moved owns the file, so the file still exists here and is removed
        // once, when the block ends.
        TemporaryFile moved = std::move(file);
        EXPECT_EQ(moved.path(), created);
        EXPECT_TRUE(fs::exists(created));
    }
    EXPECT_FALSE(fs::exists(created));
}

TEST_F(TemporaryFileTest, KeptFilesStay) {
    fs::path created;
    {
        TemporaryFile file = TemporaryFile::create("keep");
        file.keep();
        created = file.path();
    }
    EXPECT_TRUE(fs::exists(created));
}

TEST_F(TemporaryFileTest, NamesAreUnique) {
    TemporaryFile first = TemporaryFile::create("same");
    TemporaryFile second = TemporaryFile::create("same");
    EXPECT_NE(first.path(), second.path());
}

TEST_F(TemporaryFileTest, SuffixEndsTheUniqueName) {
    TemporaryFile first = TemporaryFile::create("CSV", ".xml");
    TemporaryFile second = TemporaryFile::create("CSV", ".xml");
    EXPECT_NE(first.path(), second.path());
    for (const auto& file : {first.path(), second.path()}) {
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(file.filename().string().starts_with("CSV"));
        EXPECT_EQ(file.extension(), ".xml");
        // The length is the prefix, six unique characters and the suffix: 3 + 6 + 4 = 13 for CSV
        // and .xml.
        EXPECT_EQ(file.filename().string().size(), std::string("CSVXXXXXX.xml").size());
    }
}

TEST_F(TemporaryFileTest, MissingTmpdirIsReported) {
    // A TMPDIR naming a folder that does not exist makes both creators throw std::system_error.
    environment.set("TMPDIR", (scratch.path() / "missing").string());
    EXPECT_THROW(TemporaryFile::create("x"), std::system_error);
    EXPECT_THROW(TemporaryFolder::create("x"), std::system_error);
}

TEST_F(TemporaryFileTest, FoldersAreRemovedWithTheirContents) {
    fs::path created;
    {
        TemporaryFolder folder = TemporaryFolder::create("work");
        created = folder.path();
        // Nested folders and a file inside them check that removal is recursive.
        fs::create_directories(created / "a" / "b");
        std::ofstream(created / "a" / "b" / "c.txt") << "x";
    }
    EXPECT_FALSE(fs::exists(created));
}

}  // namespace
