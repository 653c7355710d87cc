/*
 * These tests cover CConfigXml reading and writing the client file TarnwickClient.xml in the user
 * folder that TARNWICK_USER_DIR points to, all inside a temporary folder. read creates a missing
 * file from the built-in document, stored as CP932 with one trailing newline. A file that does not
 * parse, or has the wrong root, is moved aside to the next free three-digit suffix before the
 * built-in document is written. read returns 1 on success and 0 when it cannot place the file.
 * GetReadNote explains what was wrong, and message boxes are captured rather than shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestEnvironment.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"
#include "jobcore/CConfigXml.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::readFile;
using tarnwick_test::ScopedEnvironment;
using tarnwick_test::writeFile;

namespace {

// Members are built in declaration order. The folder must exist before the environment variable
// takes its path, and m_boxes refers into m_capture, so both orders matter.
class ConfigXmlTest : public ::testing::Test {
protected:
    fs::path configPath() const { return m_folder.path() / "user" / "TarnwickClient.xml"; }
    std::string builtInBytes() const { return dav::utf8ToCp932(CConfigXml::BuiltInDocument()) + "\n"; }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("config-test-");
    ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
    tarnwick_test::MessageBoxCapture m_capture;
    const std::vector<std::string>& m_boxes = m_capture.texts();
};

// Besides creating the file, read loads the document into memory, so getVal answers immediately.
// No message box is shown.
TEST_F(ConfigXmlTest, MissingFileIsCreatedWithTheBuiltInDocument) {
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);

    EXPECT_EQ(config.getPath(), configPath().string());
    EXPECT_EQ(readFile(configPath()), builtInBytes());
    EXPECT_EQ(config.getVal("kelvane/server", "port"), "12288");
    EXPECT_EQ(config.getVal("kelvane/toolbar2", "group"), "すべて");
    EXPECT_EQ(config.getVal("kelvane/SystemLog", "SystemLogFileName"), "Log\\syslog\\SystemLog.txt");
    EXPECT_TRUE(m_boxes.empty());
}

// Text that is not XML and XML with a root other than kelvane are both treated as broken. The
// first goes to .000 and the second to .001, because .000 is already taken.
TEST_F(ConfigXmlTest, BrokenFilesAreMovedAsideInTurn) {
    const std::string notXml = "this is <not xml";
    const std::string wrongRoot = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><other/>";
    writeFile(configPath(), notXml);
    ASSERT_EQ(CConfigXml().read(), 1);
    writeFile(configPath(), wrongRoot);
    ASSERT_EQ(CConfigXml().read(), 1);

    EXPECT_EQ(readFile(configPath().string() + ".000"), notXml);
    EXPECT_EQ(readFile(configPath().string() + ".001"), wrongRoot);
    EXPECT_EQ(readFile(configPath()), builtInBytes());
}

// What read found wrong is there to be said in words: which file was not XML,
// where the parser stopped, and where the file went.
TEST_F(ConfigXmlTest, ReadNoteSaysWhatWasWrongAndWhereTheFileWent) {
    // Creating a missing file and reading a healthy one both leave an empty note. Only the broken
    // file produces a note naming the file, the line where parsing stopped and the .000 name it
    // was moved to, still without a box.
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    EXPECT_EQ(config.GetReadNote(), "") << "a missing file is created without a note";
    ASSERT_EQ(config.read(), 1);
    EXPECT_EQ(config.GetReadNote(), "") << "a healthy file";

    writeFile(configPath(), "line one\nthis is <not xml");
    ASSERT_EQ(config.read(), 1);
    const std::string note = config.GetReadNote();
    EXPECT_NE(note.find(configPath().string() + " は XML として正しくありません"), std::string::npos) << note;
    EXPECT_NE(note.find("行目"), std::string::npos) << note;
    EXPECT_NE(note.find(configPath().string() + ".000 に退避"), std::string::npos) << note;
    EXPECT_TRUE(m_boxes.empty());
}

// When a file occupies the user folder's name, read returns 0. The note and the single box carry
// the same text, and the blocking file is left as it was.
TEST_F(ConfigXmlTest, AUserFolderThatIsAFileIsNamed) {
    writeFile(configPath().parent_path(), "a file where the user folder should be");
    CConfigXml config;
    EXPECT_EQ(config.read(), 0);
    const std::string expected = "ユーザーフォルダ " + configPath().parent_path().string() +
                                 " がフォルダではなくファイルのため、クライアント環境ファイルを置けません。";
    EXPECT_EQ(config.GetReadNote(), expected);
    EXPECT_EQ(m_boxes, std::vector<std::string>{expected});
    EXPECT_EQ(readFile(configPath().parent_path()), "a file where the user folder should be");
}

// The names .000 through .099 are all taken, so read returns 0 and shows one box. The broken file
// stays in place, but the built-in document is still loaded in memory.
TEST_F(ConfigXmlTest, GivesUpWhenEveryAsideNameIsTaken) {
    writeFile(configPath(), "broken");
    for (int i = 0; i < 100; ++i) {
        const std::string number = std::to_string(i);
        writeFile(configPath().string() + "." + std::string(3 - number.size(), '0') + number, "older");
    }
    CConfigXml config;
    EXPECT_EQ(config.read(), 0);
    EXPECT_EQ(readFile(configPath()), "broken");  // nothing overwritten
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(config.getVal("kelvane/server", "port"), "12288");  // built-in document in memory
}

TEST_F(ConfigXmlTest, AFolderInThePlaceOfTheFileFails) {
    fs::create_directories(configPath());
    CConfigXml config;
    EXPECT_EQ(config.read(), 0);
    EXPECT_TRUE(fs::is_directory(configPath()));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("TarnwickClient.xml"), std::string::npos);
}

// The CP932 input escapes the ampersand; getVal returns it decoded. After write, a fresh read
// finds a healthy file, so nothing is moved aside.
TEST_F(ConfigXmlTest, JapaneseTextAndAmpersandSurviveWriteAndRead) {
    const std::string original = dav::utf8ToCp932(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><server name=\"作図&amp;出図\" port=\"9000\"/>"
        "<Log Level=\"3\"/></kelvane>");
    writeFile(configPath(), original);
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    EXPECT_EQ(config.getVal("kelvane/server", "name"), "作図&出図");

    ASSERT_TRUE(config.setVal("kelvane/Log", "Level", "2"));
    EXPECT_FALSE(config.setVal("kelvane/Missing", "Level", "2"));
    ASSERT_EQ(config.write(), 1);

    CConfigXml again;
    ASSERT_EQ(again.read(), 1);
    EXPECT_EQ(again.getVal("kelvane/server", "name"), "作図&出図");
    EXPECT_EQ(again.getVal("kelvane/Log", "Level"), "2");
    EXPECT_FALSE(fs::exists(configPath().string() + ".000"));  // the written file read as healthy
}

// std::nullopt means the element or attribute is absent. A present but empty attribute, such as
// the built-in server name, reads as "".
TEST_F(ConfigXmlTest, MissingElementsAndAttributesReadAsAbsent) {
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    EXPECT_EQ(config.getVal("kelvane/ClientEnvConfig", "GetPaperSize"), std::nullopt);
    EXPECT_EQ(config.getVal("kelvane/server", "nosuch"), std::nullopt);
}

// Changing the copy leaves the original untouched, so the document is copied deeply. Assignment
// then carries the change across.
TEST_F(ConfigXmlTest, CopiesAreIndependent) {
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    CConfigXml copy(config);
    ASSERT_TRUE(copy.setVal("kelvane/server", "name", "host-b"));
    EXPECT_EQ(config.getVal("kelvane/server", "name"), "");
    config = copy;
    EXPECT_EQ(config.getVal("kelvane/server", "name"), "host-b");
}

// A folder now holds the file's name, so write returns 0 and shows exactly one box with the
// open-failure text.
TEST_F(ConfigXmlTest, WriteIntoAnUnusablePlaceShowsTheOpenFailure) {
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    fs::remove(configPath());
    fs::create_directories(configPath() / "blocked");  // a folder now holds the file's name
    EXPECT_EQ(config.write(), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "ファイルのオープンに失敗しました。");
}

}  // namespace

namespace {

// setVal refuses to create missing elements. ensureElement builds the whole path and returns the
// node. For an existing element it returns the node already in the document, as the address
// comparison shows.
TEST_F(ConfigXmlTest, EnsureElementCreatesWhatOlderFilesLackAndKeepsWhatIsThere) {
    CConfigXml config;
    ASSERT_EQ(config.read(), 1);
    ASSERT_FALSE(config.setVal("kelvane/ClientEnvConfig", "UpdateCycle", "30"));

    config.ensureElement("kelvane/ClientEnvConfig/JobFileColumnOption").spawn("Column")->setAttr("Field", "PlanID");
    EXPECT_TRUE(config.setVal("kelvane/ClientEnvConfig", "UpdateCycle", "30"));
    EXPECT_EQ(&config.ensureElement("kelvane/server"), config.document().getChild("kelvane/server"));
    ASSERT_EQ(config.write(), 1);

    CConfigXml reread;
    ASSERT_EQ(reread.read(), 1);
    EXPECT_EQ(reread.getVal("kelvane/ClientEnvConfig", "UpdateCycle"), "30");
    EXPECT_EQ(reread.getVal("kelvane/ClientEnvConfig/JobFileColumnOption/Column", "Field"), "PlanID");
    EXPECT_EQ(reread.getVal("kelvane/server", "port"), "12288");
}

// The user folder is removed first, so seeding recreates it. A user file that already exists is
// kept, and the call still returns true. With neither an installed file nor a user file, it
// returns false.
TEST_F(ConfigXmlTest, SeedUserFileCopiesOnlyWhenTheUserHasNone) {
    const fs::path installed = m_folder.path() / "bin";
    writeFile(installed / "TarnwickClient.xml", "seed");
    fs::remove_all(configPath().parent_path());

    EXPECT_TRUE(CConfigXml::SeedUserFile(installed));
    EXPECT_EQ(readFile(configPath()), "seed");

    writeFile(configPath(), "the user's own");
    EXPECT_TRUE(CConfigXml::SeedUserFile(installed));
    EXPECT_EQ(readFile(configPath()), "the user's own");

    fs::remove(configPath());
    EXPECT_FALSE(CConfigXml::SeedUserFile(m_folder.path() / "nowhere"));
}

}  // namespace
