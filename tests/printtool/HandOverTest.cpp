// The pieces of a hand-over to the client: the files, the client's arguments and where
// the client is looked for.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ClientHandOver.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::readFile;
using tarnwick_test::writeFile;

namespace {

TEST(ClientArguments, CarryTheFilesTheUserAndWhatThePlotFileNamed) {
    ClientStartValues values;
    // Each hand-over file follows its own option word, in the order DIS, DRW, DEP, and then come
    // the user and the password.
    values.files = {"/tmp/DISa.xml", "/tmp/DRWb.xml", "/tmp/DEPc.xml"};
    values.user = "user1";
    values.password = "p a\"ss\\";  // one argument each: nothing to quote or escape
    const std::vector<std::string> required = {"/DIS", "/tmp/DISa.xml", "/DRW", "/tmp/DRWb.xml", "/DEP",
                                               "/tmp/DEPc.xml", "/USR", "user1", "/PAS", "p a\"ss\\"};
    EXPECT_EQ(clientArguments(values), required);

    // Optional values follow the required ones, starting with /s for noCsvSearch, and only when
    // they are set; plotUser and plotKind are still empty here, so no /NEWUSER or /NEWKIND
    // appears.
    values.noCsvSearch = true;
    values.plotDepartment = "製造部";
    values.patternId = "7";
    std::vector<std::string> expected = required;
    expected.insert(expected.end(), {"/s", "/NEWDEPT", "製造部", "/NEWPATTERN", "7"});
    EXPECT_EQ(clientArguments(values), expected);

    values.plotUser = "user2";
    values.plotKind = "TEST";
    // Once every value is set the order is /s, /NEWUSER, /NEWDEPT, /NEWKIND, /NEWPATTERN, whatever
    // order the fields were assigned in.
    expected = required;
    expected.insert(expected.end(),
                    {"/s", "/NEWUSER", "user2", "/NEWDEPT", "製造部", "/NEWKIND", "TEST", "/NEWPATTERN", "7"});
    EXPECT_EQ(clientArguments(values), expected);
}

class ClientProgram : public ::testing::Test {
protected:
    fs::path install(const std::string& folder, fs::perms mode = fs::perms::owner_all) const {
        // Every install writes the program under kClientProgramName in the given subfolder, so the
        // lookups can only tell copies apart by folder.
        const fs::path program = m_folder.path() / folder / kClientProgramName;
        writeFile(program, "#!/bin/sh\n");
        fs::permissions(program, mode);
        return program;
    }
    std::string folder(const std::string& name) const { return (m_folder.path() / name).string(); }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("client-program-");
};

TEST_F(ClientProgram, BesideThePrintToolFirstThenPath) {
    const fs::path beside = install("program");
    const fs::path inPath = install("bin");
    const std::string path = folder("nothing") + ":" + folder("bin");
    // The first argument is the print tool's folder. A program there wins over one on the path.
    // The path is searched entry by entry, past the folder that does not exist, and with neither
    // the result is nullopt.
    EXPECT_EQ(findClientProgram(m_folder.path() / "program", path), beside);
    EXPECT_EQ(findClientProgram(m_folder.path() / "elsewhere", path), inPath);
    EXPECT_EQ(findClientProgram(m_folder.path() / "elsewhere", folder("nothing")), std::nullopt);
}

TEST_F(ClientProgram, FilesThatCannotRunAreNotTheClient) {
    // Read and write bits but no execute bit, so the copy beside the tool must not count.
    install("program", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(m_folder.path() / "bin" / kClientProgramName);  // a folder of that name
    EXPECT_EQ(findClientProgram(m_folder.path() / "program", folder("bin")), std::nullopt);
}

TEST(HandOverFile, IsAShiftJisDocumentOfItsOwnInTheTemporaryFolder) {
    const twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("hand-over-");
    // TMPDIR points at the test's own folder, so the hand-over files land where the test can check
    // them and are removed with it.
    const tarnwick_test::ScopedEnvironment tmpdir("TMPDIR", folder.path().string());
    GfxNode list(GfxNode::kElement, "DrawingList");
    list.spawn("Drawing")->spawn("FileName", "/図面/A-1.tif");

    // Two writes with the same prefix and list must give two different files, each with the DRW
    // prefix and the .xml extension.
    const fs::path first = writeHandOverFile("DRW", list);
    const fs::path second = writeHandOverFile("DRW", list);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), folder.path());
    EXPECT_EQ(first.filename().string().rfind("DRW", 0), 0u);
    EXPECT_EQ(first.extension(), ".xml");
    const std::string bytes = readFile(first);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<DrawingList>", 0), 0u) << bytes;
    // The file name inside is stored as CP932 bytes, so it is searched for after the same
    // conversion, not as UTF-8.
    EXPECT_NE(bytes.find(dav::utf8ToCp932("/図面/A-1.tif")), std::string::npos);
}

}  // namespace
