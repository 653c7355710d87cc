/*
 * Tests DIzizLogger: where SetLogFileName and the constructor place the log, how WriteLog lays out
 * each line, and how GetMaxErrorLevel turns the levels written into a result code. Each test works
 * in its own temporary folder. The log path starts out without its Comlog folder, so the logger
 * must create that folder chain when it writes its first line. CreateErrorFolder is also called
 * directly as a static helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/PosixRegex.h"
#include "support/TestEnvironment.h"
#include "jobcore/DIzizLogger.h"
#include "twplatform/ProgramFolder.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::readLines;
using tarnwick_test::writeFile;

namespace {

// Fixture whose log path lies inside a Comlog folder that does not exist yet in a folder made for
// this test alone.
class DIzizLoggerTest : public ::testing::Test {
protected:
    fs::path logPath() const { return m_folder.path() / "Comlog" / "run.log"; }
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("logger-test-");
};

// One parameter set: the levels passed to WriteLog in order, and the value GetMaxErrorLevel must
// then return.
struct LevelCase {
    std::vector<int> levels;
    int expectedResult;
};

// Runs the result test once for each LevelCase listed below.
class DIzizLoggerResultTest : public DIzizLoggerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DIzizLoggerResultTest, WorstLevelBecomesTheResultCode) {
    DIzizLogger logger;
    logger.SetLogFileName(logPath().string(), true);
    for (int level : GetParam().levels) logger.WriteLog(level, "line at %d", level);
    EXPECT_EQ(logger.GetMaxErrorLevel(), GetParam().expectedResult);
}

// The cases map the most severe level written to a code. Levels 3 to 6 give 0, and so does writing
// nothing. A worst level of 2 gives -100, and a worst level of 1 or 0 gives -200. For example, {3,
// 1, 2} has 1 as its worst level, so it expects -200.
INSTANTIATE_TEST_SUITE_P(Levels, DIzizLoggerResultTest,
                         ::testing::Values(LevelCase{{}, 0}, LevelCase{{3, 4, 3}, 0}, LevelCase{{5, 6}, 0},
                                           LevelCase{{4, 2, 3}, -100}, LevelCase{{2, 1}, -200},
                                           LevelCase{{0}, -200}, LevelCase{{3, 1, 2}, -200}));

TEST_F(DIzizLoggerTest, LinesCarryTimeLevelAndLabelAndDebugIsNeverWritten) {
    DIzizLogger logger;
    logger.SetLogFileName(logPath().string(), true);
    // Writes levels 0 through 6, but only five lines come back, so levels 5 and 6 leave no line.
    for (int level = 0; level <= 6; ++level) logger.WriteLog(level, "%s-%d", "msg", level);

    const std::vector<std::string> lines = readLines(logPath());
    ASSERT_EQ(lines.size(), 5u);  // the folder chain was created on the first line
    // Indexed by level: levels 1 and 2 share the ERROR label, and INFO is padded with a second
    // space.
    const std::vector<std::string> labels = {"FATAL =>", "ERROR =>", "ERROR =>", "WARNING =>", "INFO  =>"};
    for (std::size_t level = 0; level < lines.size(); ++level) {
        // Builds the full-line pattern "[time] level label msg-level" for each line, with the
        // brackets escaped for the POSIX regex.
        const tarnwick_test::PosixRegex layout(std::string("\\[") + tarnwick_test::kLogTimePattern + "\\] " +
                                               std::to_string(level) + " " + labels[level] + " msg-" +
                                               std::to_string(level));
        EXPECT_TRUE(layout.matches(lines[level])) << lines[level];
    }
}

TEST_F(DIzizLoggerTest, NameBesideAnExistingFileGoesIntoItsComlogFolder) {
    const fs::path plan = m_folder.path() / "in" / "plan.xml";
    writeFile(plan, "<Plot/>");
    fs::create_directories(plan.parent_path() / "Comlog");

    // The constructor takes the plan path, keeps its whole file name, adds ".log", and uses the
    // Comlog folder beside the plan.
    DIzizLogger logger(plan.string());
    EXPECT_EQ(logger.GetLogFileName(), (m_folder.path() / "in" / "Comlog" / "plan.xml.log").string());
    EXPECT_FALSE(fs::exists(logger.GetLogFileName()));  // the probe leaves no empty file behind
}

TEST_F(DIzizLoggerTest, NameOfAMissingFileGoesBesideTheProgram) {
    DIzizLogger logger;
    // The plan's folder is missing, so the name falls back to the Comlog folder under
    // programFolder(), still named after the plan file.
    logger.SetLogFileName((m_folder.path() / "nowhere" / "plan.xml").string(), false);
    EXPECT_EQ(logger.GetLogFileName(), (twplatform::programFolder() / "Comlog" / "plan.xml.log").string());
}

TEST_F(DIzizLoggerTest, ProbeKeepsAnExistingLog) {
    writeFile(logPath(), "earlier\n");
    DIzizLogger logger;
    // Probing a name whose log already exists returns true and does not truncate the earlier
    // content.
    EXPECT_TRUE(logger.SetLogFileName(logPath().string(), true));
    EXPECT_EQ(tarnwick_test::readFile(logPath()), "earlier\n");
}

TEST_F(DIzizLoggerTest, UnwritableLogChangesNothing) {
    // A plain file takes the Comlog name, so the folder chain cannot be made.
    writeFile(m_folder.path() / "Comlog", "a file where the folder should be");
    DIzizLogger logger;
    EXPECT_FALSE(logger.SetLogFileName(logPath().string(), true));
    // Level 1 would give -200 if it were recorded, so the result of 0 shows that the failed name
    // dropped the write entirely.
    logger.WriteLog(1, "lost");
    EXPECT_EQ(logger.GetMaxErrorLevel(), 0);
    EXPECT_FALSE(fs::is_directory(m_folder.path() / "Comlog"));
}

TEST_F(DIzizLoggerTest, CreateErrorFolderMakesTheChainBesideThePath) {
    const fs::path plan = m_folder.path() / "a" / "b" / "plan.xml";
    // The folder is made beside the given file, even when the folders in between (a/b) are
    // missing.
    EXPECT_TRUE(DIzizLogger::CreateErrorFolder(plan.string()));
    EXPECT_TRUE(fs::is_directory(plan.parent_path() / "Comlog"));

    const fs::path folderGiven = m_folder.path() / "c" / "";  // a folder path ending in "/"
    // When the path ends in a separator, its last element is taken as the folder, and Comlog goes
    // inside it.
    EXPECT_TRUE(DIzizLogger::CreateErrorFolder(folderGiven.string()));
    EXPECT_TRUE(fs::is_directory(m_folder.path() / "c" / "Comlog"));

    writeFile(m_folder.path() / "d" / "Comlog", "not a folder");
    // A file already named Comlog makes the call return false and leaves that file in place.
    EXPECT_FALSE(DIzizLogger::CreateErrorFolder((m_folder.path() / "d" / "plan.xml").string()));
}

}  // namespace
