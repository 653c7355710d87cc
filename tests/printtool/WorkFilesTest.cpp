// The names of a run's work files, reserved so that print tools started in the same
// second on files of the same name never share one, and the move that never replaces.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FileMove.h"
#include "WorkFileNames.h"
#include "support/AsUnprivilegedUser.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;
using tarnwick_test::readFile;
using tarnwick_test::writeFile;

namespace {

// The start-time text placed between the stem and the number or extension in every name below.
constexpr const char* kStamp = "20090918051209";

class WorkFiles : public ::testing::Test {
protected:
    // m_folder is set at construction, before SetUp runs, so both subfolders of "in" can be made
    // here. All names built below go into them.
    void SetUp() override {
        fs::create_directories(folder() / "Temp");
        fs::create_directories(folder() / "Comlog");
    }
    fs::path folder() const { return m_folder.path() / "in"; }
    fs::path plan() const { return folder() / "plan.xml"; }

    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("work-files-");
};

TEST_F(WorkFiles, NamesFollowThePlotFileAndTheStartTime) {
    // With number 1 there is no suffix. The work copy goes in Temp, and both the log and the
    // displayed copy of the plot file go in Comlog.
    const WorkFileNames first = workFileNames(plan(), kStamp, 1);
    EXPECT_EQ(first.workCopy, folder() / "Temp" / "plan_20090918051209.xml");
    EXPECT_EQ(first.runLog, folder() / "Comlog" / "plan_20090918051209.log");
    EXPECT_EQ(first.displayPath, folder() / "Comlog" / "plan_20090918051209.xml");
    // Any number above 1 is added as "-n" after the stamp, and the extension keeps its case
    // ("CSV").
    EXPECT_EQ(workFileNames(folder() / "list.CSV", kStamp, 3).workCopy, folder() / "Temp" / "list_20090918051209-3.CSV");
}

TEST_F(WorkFiles, RunsInTheSameSecondEachGetNamesOfTheirOwn) {
    std::error_code error;
    // Each call takes the first number, counting up from 1, whose names are free, and creates its
    // log. So the three calls get no suffix, then -2, then -3.
    const auto first = reserveWorkFileNames(plan(), kStamp, error);
    const auto second = reserveWorkFileNames(plan(), kStamp, error);
    const auto third = reserveWorkFileNames(plan(), kStamp, error);
    ASSERT_TRUE(first && second && third) << error.message();
    EXPECT_EQ(first->runLog.filename(), "plan_20090918051209.log");
    EXPECT_EQ(second->runLog.filename(), "plan_20090918051209-2.log");
    EXPECT_EQ(third->workCopy.filename(), "plan_20090918051209-3.xml");
    // The reservation is the log itself, made anew.
    EXPECT_TRUE(fs::exists(third->runLog));
}

// Number 1 is blocked by the work copy in Temp and number 2 by the kept copy in Comlog, even
// though neither has a log. So the reservation has to check every name of a number, not just its
// log, and it ends on 3.
TEST_F(WorkFiles, NamesOfFilesLeftWithoutTheirLogAreNotTaken) {
    // A work copy left in Temp and a kept plot file in Comlog whose logs were removed.
    writeFile(folder() / "Temp" / "plan_20090918051209.xml", "left by a killed run");
    writeFile(folder() / "Comlog" / "plan_20090918051209-2.xml", "kept after a failure");
    std::error_code error;
    const auto names = reserveWorkFileNames(plan(), kStamp, error);
    ASSERT_TRUE(names) << error.message();
    EXPECT_EQ(names->workCopy.filename(), "plan_20090918051209-3.xml");
    // The candidates passed over keep no empty log of this run.
    EXPECT_FALSE(fs::exists(folder() / "Comlog" / "plan_20090918051209.log"));
    EXPECT_FALSE(fs::exists(folder() / "Comlog" / "plan_20090918051209-2.log"));
    // The left-over file is only looked at and never overwritten.
    EXPECT_EQ(readFile(folder() / "Temp" / "plan_20090918051209.xml"), "left by a killed run");
}

TEST_F(WorkFiles, UnwritableLogFolderReservesNothing) {
    // The parents are opened to everyone so that an unprivileged user can reach Comlog. Comlog
    // itself is left readable and searchable but not writable.
    fs::permissions(m_folder.path(), fs::perms::all);
    fs::permissions(folder(), fs::perms::all);
    fs::permissions(folder() / "Comlog", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
    // Run without privileges, because root would bypass the permission bits. The body reduces its
    // checks to 0 or 1, and 0 means nothing was reserved and the error was permission_denied.
    const auto outcome = tarnwick_test::runWithoutPrivileges([&] {
        std::error_code error;
        const auto names = reserveWorkFileNames(plan(), kStamp, error);
        return !names && error == std::errc::permission_denied ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
}

TEST_F(WorkFiles, MoveNeverReplacesAFile) {
    writeFile(plan(), "plan");
    writeFile(folder() / "Temp" / "taken.xml", "someone else's");
    // When the target exists, the move returns file_exists and leaves both files as they were.
    EXPECT_EQ(moveFileWithoutReplacing(plan(), folder() / "Temp" / "taken.xml"), std::errc::file_exists);
    EXPECT_EQ(readFile(plan()), "plan");
    EXPECT_EQ(readFile(folder() / "Temp" / "taken.xml"), "someone else's");

    // A false error code means the move succeeded. The source is gone afterwards, and its content
    // is at the new name.
    EXPECT_FALSE(moveFileWithoutReplacing(plan(), folder() / "Temp" / "free.xml"));
    EXPECT_FALSE(fs::exists(plan()));
    EXPECT_EQ(readFile(folder() / "Temp" / "free.xml"), "plan");

    // The source is gone after the successful move, so a second move reports
    // no_such_file_or_directory.
    EXPECT_EQ(moveFileWithoutReplacing(plan(), folder() / "Temp" / "again.xml"), std::errc::no_such_file_or_directory);
}

}  // namespace
