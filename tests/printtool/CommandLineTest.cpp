/*
 * Checks how CKelvaneCommandLineInfo parses the print tool's arguments and what Check returns: an
 * empty string for a usable line, or kInvalidMessage or kIncompleteMessage. Options may start with
 * a hyphen or a slash. A slash word that is not a known option, such as an absolute path, is taken
 * as a value. When -F names a folder, the parser is expected to choose the first .csv or .xml file
 * in it by byte order of name, and GetPlotFolder returns that folder with a trailing slash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKelvaneCommandLineInfo.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalid = CKelvaneCommandLineInfo::kInvalidMessage;
constexpr const char* kIncomplete = CKelvaneCommandLineInfo::kIncompleteMessage;

// Each call parses into a fresh object, so no state carries over from one line to the next.
CKelvaneCommandLineInfo parse(const std::vector<std::string>& arguments) {
    CKelvaneCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    return commandLine;
}

struct CheckCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

class CommandLineCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Runs once for each named argument line; the lambda at the end of the instantiation turns each
// case's name into the test name.
TEST_P(CommandLineCheckTest, GivesTheMessageOfTheCheck) {
    EXPECT_EQ(parse(GetParam().arguments).Check(), GetParam().message);
}

// Here /U followed directly by /P leaves the user value pending, which is invalid, and invalid
// wins over incomplete when both apply, as in {/U, /P}. Option words are case sensitive: /u is
// unknown, and /s is accepted but does not stand for /S.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineCheckTest,
    ::testing::Values(
        CheckCase{"hyphens", {"-S", "-U", "u", "-P", "p", "-F", "plan.xml"}, ""},
        CheckCase{"slashes", {"/S", "/U", "u", "/P", "p", "/F", "plan.xml"}, ""},
        CheckCase{"mixed_with_flags", {"/F", "plan.xml", "-U", "u", "/b", "-e", "/P", "p", "-S"}, ""},
        CheckCase{"option_while_user_pending", {"/S", "/U", "/P", "p", "/F", "plan.xml"}, kInvalid},
        CheckCase{"extra_value", {"/S", "/U", "u", "/P", "p", "/F", "plan.xml", "more"}, kInvalid},
        CheckCase{"unknown_option", {"/S", "/U", "u", "/P", "p", "/F", "plan.xml", "-x"}, kInvalid},
        CheckCase{"slash_word_is_a_value", {"/S", "/U", "u", "/P", "p", "/F", "plan.xml", "/x"}, kInvalid},
        CheckCase{"option_words_are_case_sensitive", {"/S", "/u", "u", "/P", "p", "/F", "plan.xml"}, kInvalid},
        CheckCase{"invalid_wins_over_incomplete", {"/U", "/P"}, kInvalid},
        CheckCase{"no_password", {"/S", "/U", "u", "/F", "plan.xml"}, kIncomplete},
        CheckCase{"no_S", {"/U", "u", "/P", "p", "/F", "plan.xml"}, kIncomplete},
        CheckCase{"small_s_is_not_S", {"/s", "/U", "u", "/P", "p", "/F", "plan.xml"}, kIncomplete},
        CheckCase{"file_value_missing_at_end", {"/S", "/U", "u", "/P", "p", "/F"}, kIncomplete},
        CheckCase{"nothing", {}, kIncomplete}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CommandLineTest, HyphensAndSlashesParseAlike) {
    // With -b, -s and -e the line reads as hand-over on, quiet off and show-errors on; the plain
    // line below gives the opposite of each.
    const auto hyphens = parse({"-S", "-U", "u", "-P", "p", "-F", "plan.xml", "-b", "-s", "-e"});
    const auto slashes = parse({"/S", "/U", "u", "/P", "p", "/F", "plan.xml", "/b", "/s", "/e"});
    for (const auto* line : {&hyphens, &slashes}) {
        EXPECT_TRUE(line->IsPrintToolCall());
        EXPECT_EQ(line->GetUser(), "u");
        EXPECT_EQ(line->GetPassword(), "p");
        EXPECT_EQ(line->GetPlotFile(), "plan.xml");
        EXPECT_TRUE(line->IsHandOver());
        EXPECT_FALSE(line->IsQuiet());
        EXPECT_TRUE(line->IsShowErrors());
    }
    const auto plain = parse({"/S", "/U", "u", "/P", "p", "/F", "plan.xml"});
    EXPECT_FALSE(plain.IsHandOver());
    EXPECT_TRUE(plain.IsQuiet());
    EXPECT_FALSE(plain.IsShowErrors());
}

TEST(CommandLineTest, AbsolutePathsAreValues) {
    // Words that start with a slash, such as /home/u and /pass, follow an option that takes a
    // value, so they are read as values. A plain file leaves GetPlotFolder empty.
    const auto line = parse({"/S", "/U", "/home/u", "/P", "/pass", "/F", "/home/u/plan.xml"});
    EXPECT_EQ(line.Check(), "");
    EXPECT_EQ(line.GetUser(), "/home/u");
    EXPECT_EQ(line.GetPassword(), "/pass");
    EXPECT_EQ(line.GetPlotFile(), "/home/u/plan.xml");
    EXPECT_EQ(line.GetPlotFolder(), "");
}

class PlotFolderTest : public ::testing::Test {
protected:
    void add(const std::string& name) { tarnwick_test::writeFile(m_folder.path() / name, "x"); }
    CKelvaneCommandLineInfo parseFolder(const std::string& folderText) {
        return parse({"/S", "/U", "u", "/P", "p", "/F", folderText});
    }
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("plot-folder-");
};

TEST_F(PlotFolderTest, FirstCsvOrXmlByNameIsTaken) {
    add("b.xml");
    add("a.csv");
    add("0.txt");
    // 0.xml would sort first but is a folder, so it must be skipped; 0.txt sorts first too but has
    // the wrong extension.
    fs::create_directories(m_folder.path() / "0.xml");  // a folder is no plot file
    const auto line = parseFolder(m_folder.path().string());
    EXPECT_EQ(line.GetPlotFolder(), m_folder.path().string() + "/");
    EXPECT_EQ(line.GetPlotFile(), m_folder.path().string() + "/a.csv");
}

TEST_F(PlotFolderTest, NamesCompareByBytesAndExtensionsWithoutCase) {
    add("b.xml");
    add("Z.XML");
    add("a.Csv");
    const auto line = parseFolder(m_folder.path().string() + "/");
    // In byte order Z (0x5A) comes before a and b, and .XML counts despite its case, so Z.XML wins
    // over a.Csv.
    EXPECT_EQ(line.GetPlotFile(), m_folder.path().string() + "/Z.XML");
}

TEST_F(PlotFolderTest, FolderWithoutPlotFilesStaysAsGiven) {
    add("readme.txt");
    const auto line = parseFolder(m_folder.path().string());
    // With no plot file inside, the file keeps the folder text exactly as given, with no trailing
    // slash, while the folder value gains one.
    EXPECT_EQ(line.GetPlotFile(), m_folder.path().string());
    EXPECT_EQ(line.GetPlotFolder(), m_folder.path().string() + "/");
}

}  // namespace
