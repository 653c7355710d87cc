/*
 * Drives CKelvaneApp::Run through start-up, both in this process and as the installed program at
 * TARNWICK_PRINT_PATH. Each fixture test gets a fresh temporary folder with program, user and in
 * subfolders; SetUp writes the seed configuration into the program folder and a plot file that
 * holds no plot. TARNWICK_USER_DIR points the app at the user folder. A refused command line is
 * expected to return -200 before any configuration is copied, with its message in a single
 * start-up log in the user's Comlog, while later failures go to the run log in the Comlog folder
 * beside the plot file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CKelvaneApp.h"
#include "support/ChildProcess.h"
#include "support/PosixRegex.h"
#include "support/TestEnvironment.h"
#include "support/DemoServer.h"
#include "dav/GfxEncoding.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::readFile;
using tarnwick_test::readLines;
using tarnwick_test::writeFile;

namespace {

// The line the run log must hold when the configuration cannot be used; two tests search for it.
constexpr const char* kBadConfiguration =
    "エラー番号:-200 \"クライアント環境ファイル(TarnwickClient.xml)が正しくありません。\"";

class PrintStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(programFolder() / "TarnwickClient.xml", seedBytes());
        writeFile(plotFile(), "<Plot/>");
    }

    // The seed points at the demo server, where user1/pass1 signs in.
    static std::string seedBytes() {
        // Converted to CP932 to match the Shift_JIS declaration; the same bytes are later compared
        // with the user's copy to show the seed was copied unchanged.
        return dav::utf8ToCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server name=\"127.0.0.1\" port=\"" +
                                std::to_string(tarnwick_test::DemoServer::shared().port()) +
                                "\"/><Log Level=\"4\"/><ClientEnvConfig GetPaperSize=\"0\" FileTransfer=\"7\"/></kelvane>\n");
    }

    fs::path userFolder() const { return m_folder.path() / "user"; }
    fs::path userConfig() const { return userFolder() / "TarnwickClient.xml"; }
    fs::path programFolder() const { return m_folder.path() / "program"; }
    fs::path plotFile() const { return m_folder.path() / "in" / "plan.xml"; }
    std::vector<std::string> completeLine() const {
        return {"-S", "-U", "user1", "-P", "pass1", "-F", plotFile().string()};
    }

    // The one start-up log in the user's Comlog folder.
    fs::path startLog() const {
        std::vector<fs::path> logs;
        std::error_code ec;
        // The error_code form turns a missing Comlog into an empty list, which the size check then
        // reports, instead of an exception.
        for (const auto& entry : fs::directory_iterator(userFolder() / "Comlog", ec)) logs.push_back(entry.path());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(logs.size(), 1u);
        if (logs.empty()) return {};
        EXPECT_TRUE(tarnwick_test::PosixRegex("出図ファイル指定エラー_[0-9]{14}\\.log").matches(logs[0].filename().string()))
            << logs[0];
        return logs[0];
    }

    // The log of the run that took plotFile() in (Comlog beside it).
    fs::path runLog() const {
        std::vector<fs::path> logs;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(plotFile().parent_path() / "Comlog", ec)) {
            // Only .log files count, because the plot file that was taken in is kept in the same
            // Comlog.
            if (entry.path().extension() == ".log") logs.push_back(entry.path());
        }
        EXPECT_EQ(logs.size(), 1u);
        if (logs.empty()) return {};
        EXPECT_TRUE(tarnwick_test::PosixRegex("plan_[0-9]{14}\\.log").matches(logs[0].filename().string())) << logs[0];
        return logs[0];
    }

    int run(const std::vector<std::string>& arguments) { return CKelvaneApp(programFolder()).Run(arguments); }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("print-startup-");
    tarnwick_test::ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
    tarnwick_test::MessageBoxCapture m_capture;
    // A reference into m_capture, declared after it so that it binds to an object that is already
    // built.
    const std::vector<std::string>& m_boxes = m_capture.texts();
};

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
};

// Test names, not bytes, in the listing.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class PrintStartupRefusalTest : public PrintStartupTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PrintStartupRefusalTest, WritesTheMessageToTheStartupLogAndFails) {
    EXPECT_EQ(run(GetParam().arguments), -200);
    const auto lines = readLines(startLog());
    ASSERT_GE(lines.size(), 1u);
    const std::string prefix = "] 1 ERROR => ";
    const std::size_t end = lines[0].find(prefix);
    ASSERT_NE(end, std::string::npos) << lines[0];
    // The part before the prefix must be an opening bracket followed by a time matching
    // kLogTimePattern; the closing bracket belongs to prefix.
    EXPECT_TRUE(tarnwick_test::PosixRegex(std::string("\\[") + tarnwick_test::kLogTimePattern).matches(lines[0].substr(0, end)));
    EXPECT_EQ(lines[0].substr(end + prefix.size()), GetParam().message);
    EXPECT_FALSE(fs::exists(userConfig()));  // the run ended before the configuration
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PrintStartupRefusalTest,
    ::testing::Values(
        RefusedCase{"invalid", {"/S", "/U", "/P", "p", "/F", "f.xml"}, CKelvaneCommandLineInfo::kInvalidMessage},
        RefusedCase{"extra_value", {"/S", "/U", "u", "/P", "p", "/F", "f.xml", "x"},
                    CKelvaneCommandLineInfo::kInvalidMessage},
        RefusedCase{"incomplete", {"/S", "/U", "u", "/F", "f.xml"}, CKelvaneCommandLineInfo::kIncompleteMessage},
        RefusedCase{"no_S", {"/U", "u", "/P", "p", "/F", "f.xml"}, CKelvaneCommandLineInfo::kIncompleteMessage},
        RefusedCase{"blank_plot_file", {"/S", "/U", "u", "/P", "p", "/F", "   "}, "出図ファイルが指定されていません。"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(PrintStartupTest, MissingUserConfigurationIsSeededFromTheProgramFolder) {
    // The plot file is no plot: the run gets as far as reading it, after the sign-in.
    EXPECT_EQ(run(completeLine()), -200);
    // The user had no configuration, so the seed bytes must have been copied there unchanged.
    EXPECT_EQ(readFile(userConfig()), seedBytes());

    // Signed in at the server the seed names.
    const auto lines = readLines(runLog());
    ASSERT_GE(lines.size(), 2u);
    // The run log's first line must carry the level 4 sign-in entry.
    EXPECT_NE(lines[0].find(" 4 INFO  => OTHER ログイン"), std::string::npos) << lines[0];
    // The run stops at the missing PlotControl tag, which can only be reached after the sign-in.
    EXPECT_NE(readFile(runLog()).find("<PlotControl> タグが存在しません。"), std::string::npos);
}

TEST_F(PrintStartupTest, ConfigurationValuesAreTaken) {
    CKelvaneApp app(programFolder());
    // The return value is ignored; the getters show what was read from the copied seed, and
    // GetGivenPath keeps the -F text.
    app.Run(completeLine());
    EXPECT_EQ(app.GetServerHost(), "127.0.0.1");
    EXPECT_EQ(app.GetServerPort(), std::to_string(tarnwick_test::DemoServer::shared().port()));
    EXPECT_EQ(app.GetPaperSizeSetting(), 0);
    EXPECT_EQ(app.GetGivenPath(), plotFile().string());
}

TEST_F(PrintStartupTest, ExistingUserConfigurationIsKept) {
    const std::string own = "<?xml version=\"1.0\"?><kelvane><server name=\"127.0.0.2\" port=\"1\"/></kelvane>";
    writeFile(userConfig(), own);
    CKelvaneApp app(programFolder());
    // Nothing listens there: the run fails at the sign-in, naming the server.
    EXPECT_EQ(app.Run(completeLine()), -200);
    EXPECT_NE(readFile(runLog()).find("127.0.0.2:1"), std::string::npos);
    // The host comes from the user's own file, and that file is left byte for byte as it was.
    EXPECT_EQ(app.GetServerHost(), "127.0.0.2");
    EXPECT_EQ(readFile(userConfig()), own);
}

TEST_F(PrintStartupTest, BrokenUserConfigurationIsMovedAsideEachTime) {
    // The built-in document that replaces a broken file names no server, so each run
    // gets past the configuration and stops at the sign-in.
    CKelvaneApp first(programFolder());
    writeFile(userConfig(), "broken once");
    first.Run(completeLine());
    // The broken file was replaced, so the port reported comes from the replacement document; the
    // test expects 12288.
    EXPECT_EQ(first.GetServerPort(), "12288");
    writeFile(userConfig(), "broken twice");
    writeFile(plotFile(), "<Plot/>");  // the first run kept its plot file in Comlog
    run(completeLine());
    // Copies moved aside are numbered with three digits from .000 upward, so the second broken
    // file goes to .001 and does not overwrite the first.
    EXPECT_EQ(readFile(userConfig().string() + ".000"), "broken once");
    EXPECT_EQ(readFile(userConfig().string() + ".001"), "broken twice");
}

TEST_F(PrintStartupTest, UnusableConfigurationEndsTheRunWithItsMessage) {
    // A folder at the configuration path cannot be read as a file.
    fs::create_directories(userConfig());  // a folder where the file should be
    EXPECT_EQ(run(completeLine()), -200);
    const auto lines = readLines(runLog());
    // Exactly two lines: the reader's reason first, then kBadConfiguration.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" 1 ERROR => " + userConfig().string() + " はフォルダです。"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(std::string(" 1 ERROR => ") + kBadConfiguration), std::string::npos) << lines[1];
    EXPECT_EQ(m_boxes.size(), 1u);  // the reader said why
}

// A configuration the tool cannot use as it stands is named in words, on the
// standard error stream and in the run's log.
struct ConfigurationProblemCase {
    const char* name;
    // Given the user folder and the program folder.
    std::function<void(const fs::path&, const fs::path&)> arrange;
    // Builds the exact expected text from the same two folders that arrange was given.
    std::function<std::string(const fs::path&, const fs::path&)> said;
};

// Test names, not bytes, in the listing.
void PrintTo(const ConfigurationProblemCase& c, std::ostream* os) { *os << c.name; }

class PrintConfigurationProblemTest : public PrintStartupTest,
                                      public ::testing::WithParamInterface<ConfigurationProblemCase> {};

TEST_P(PrintConfigurationProblemTest, SaysWhatIsWrong) {
    // Runs after SetUp, so it can overwrite or remove what SetUp wrote.
    GetParam().arrange(userFolder(), programFolder());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(completeLine()), -200);
    // Holds everything written to standard error between the two capture calls.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const std::string said = GetParam().said(userFolder(), programFolder());
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
    // The run's own log beside the plot file takes it, wherever the user folder is.
    EXPECT_NE(readFile(runLog()).find(" 1 ERROR => " + said), std::string::npos);
}

// Shared by the cases below, and defined before the instantiation that uses it.
const fs::path kConfigName = "TarnwickClient.xml";

INSTANTIATE_TEST_SUITE_P(
    Problems, PrintConfigurationProblemTest,
    ::testing::Values(
        ConfigurationProblemCase{
            "UserFolderIsAFile", [](const fs::path& user, const fs::path&) { writeFile(user, "not a folder"); },
            [](const fs::path& user, const fs::path&) {
                // The user folder is a plain file, so no configuration can be placed in it; the
                // expected text ends with a newline.
                return "ユーザーフォルダ " + user.string() +
                       " がフォルダではなくファイルのため、クライアント環境ファイルを置けません。\n";
            }},
        ConfigurationProblemCase{
            "FileIsNotXml",
            [](const fs::path& user, const fs::path&) { writeFile(user / kConfigName, "server=127.0.0.1\n"); },
            [](const fs::path& user, const fs::path&) {
                // The file holds text that is not XML; because find is used, only this leading
                // part of the reader's message has to appear.
                return "クライアント環境ファイル " + (user / kConfigName).string() + " は XML として正しくありません";
            }},
        ConfigurationProblemCase{
            "SeedIsMissing", [](const fs::path&, const fs::path& program) { fs::remove(program / kConfigName); },
            [](const fs::path& user, const fs::path& program) {
                // With the seed removed there is nothing to copy into the user folder, and the
                // message names both paths.
                return "プログラムフォルダの " + (program / kConfigName).string() + " を " +
                       (user / kConfigName).string() + " にコピーできません。";
            }}),
    [](const ::testing::TestParamInfo<ConfigurationProblemCase>& info) { return std::string(info.param.name); });

TEST_F(PrintStartupTest, MissingSeedEndsTheRunWithTheConfigurationMessage) {
    // Besides the message, this checks the run log's closing line and that no user configuration
    // is left behind.
    fs::remove(programFolder() / "TarnwickClient.xml");
    EXPECT_EQ(run(completeLine()), -200);
    EXPECT_NE(readFile(runLog()).find(kBadConfiguration), std::string::npos);
    EXPECT_FALSE(fs::exists(userConfig()));
}

TEST_F(PrintStartupTest, FailureStaysAFailureWhenTheLogCannotBeWritten) {
    // A file where the Comlog folder should be means the start-up log cannot be written; the
    // refused line must still return -200.
    writeFile(userFolder() / "Comlog", "a file where the log folder should be");
    EXPECT_EQ(run({"/S"}), -200);
}

TEST(ProcessExitStatusTest, KeepsTheLowEightBits) {
    EXPECT_EQ(processExitStatus(0), 0);
    // Only the low eight bits are kept: -100 + 256 = 156 and -200 + 256 = 56.
    EXPECT_EQ(processExitStatus(-100), 156);
    EXPECT_EQ(processExitStatus(-200), 56);
}

// The installed program: its seed configuration beside it, its exit status.
class PrintProgramTest : public ::testing::Test {
protected:
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("print-program-");
    tarnwick_test::ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
};

TEST_F(PrintProgramTest, RefusedCommandLineExitsWith56) {
    const auto status = tarnwick_test::runWithTimeout(TARNWICK_PRINT_PATH, {"/S", "/U", "u"});
    ASSERT_TRUE(status.has_value());
    // A refused line returns -200 inside the app, so the installed program exits with 56.
    EXPECT_EQ(status->code, 56);
}

TEST_F(PrintProgramTest, RunSeedsFromTheCopyBesideTheProgram) {
    const fs::path plan = m_folder.path() / "plan.xml";
    writeFile(plan, "<Plot/>");
    const auto status =
        tarnwick_test::runWithTimeout(TARNWICK_PRINT_PATH, {"-S", "-U", "u", "-P", "p", "-F", plan.string()});
    ASSERT_TRUE(status.has_value());
    // Whether a server answers at the seed's address is not this test's business.
    EXPECT_TRUE(status->code == 0 || status->code == 56) << status->code;
    // The seed is the TarnwickClient.xml installed beside the program, and the user's copy must
    // match it byte for byte.
    const fs::path seed = fs::path(TARNWICK_PRINT_PATH).parent_path() / "TarnwickClient.xml";
    EXPECT_EQ(readFile(m_folder.path() / "user" / "TarnwickClient.xml"), readFile(seed));
    EXPECT_NE(readFile(seed).find("encoding=\"Shift_JIS\""), std::string::npos);
    // The seed must decode from CP932 and contain that word; a failed decode gives an empty
    // string, which fails the check.
    EXPECT_EQ(dav::cp932ToUtf8(readFile(seed)).value_or("").find("すべて") != std::string::npos, true);
}

TEST_F(PrintProgramTest, VersionExitsWithZero) {
    const auto status = tarnwick_test::runWithTimeout(TARNWICK_PRINT_PATH, {"--version"});
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_FALSE(fs::exists(m_folder.path() / "user"));  // no run, no log
}

TEST_F(PrintProgramTest, HelpExitsWithZero) {
    const auto status = tarnwick_test::runWithTimeout(TARNWICK_PRINT_PATH, {"--help"});
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
}

}  // namespace
