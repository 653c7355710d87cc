/*
 * Tests DIzizSystemLog, which appends one-line records to a system log file while holding a lock
 * file beside it, and rotates the log into numbered backups once it passes a size limit. Its
 * failures are reported as GfxException with a fixed message. Its settings come either from the
 * user's TarnwickClient.xml, found through the folders SystemLogFixture sets up, or from the
 * constructor's path, size in KB and backup count. The tests cover record layout, argument checks,
 * rotation and backup names, unusable places, read-only files opened by an unprivileged user, and
 * the bounded wait for a lock held elsewhere.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/AsUnprivilegedUser.h"
#include "support/PosixRegex.h"
#include "core/support/SystemLogFixture.h"
#include "dav/GfxException.h"
#include "jobcore/DIzizSystemLog.h"
#include "twplatform/CrossProcessLock.h"

namespace fs = std::filesystem;
using tarnwick_test::readFile;
using tarnwick_test::readLines;
using tarnwick_test::writeFile;

namespace {

class SystemLogFileTest : public tarnwick_test::SystemLogFixture {
protected:
    // Fixed host, module and number 42, which shows up zero-padded as 000042 in the record.
    static void write(DIzizSystemLog& log, const std::string& message) {
        log.WriteSystemLog("host", SS_COMMON, "jobcore.dll", 42, EL_INFO, message.c_str());
    }

    // Expects the write to fail with the system's message.
    static void expectFailure(DIzizSystemLog& log, const std::string& message, const char* expected) {
        // Only a GfxException is caught here; any other exception leaves the test and fails it.
        try {
            write(log, message);
            ADD_FAILURE() << "no failure reported";
        } catch (const GfxException& error) {
            EXPECT_EQ(error.getErrno(), 0);
            EXPECT_STREQ(error.getErrorMessage(), expected);
            // Besides the expected message, the failure must carry errno 0 and the source name
            // PlotSystemLog.
            EXPECT_EQ(error.getSourceFile(), "PlotSystemLog");
        }
    }
};

TEST_F(SystemLogFileTest, SettingsComeFromTheUsersConfiguration) {
    // The backslash-separated name is resolved under logFolder(), one folder per part.
    writeSystemLogSettings(5, 64, "Log\\other\\Mine.txt");
    DIzizSystemLog log;
    EXPECT_EQ(log.GetLogFilePath(), (logFolder() / "Log" / "other" / "Mine.txt").string());
    EXPECT_EQ(log.GetBackupCopies(), 5);
    EXPECT_EQ(log.GetMaxSizeKb(), 64);
}

TEST_F(SystemLogFileTest, DefaultsApplyWithoutTheSystemLogElement) {
    // A valid file without a SystemLog element falls back to Client.log, 3 copies and 1024 KB.
    writeFile(userFolder() / "TarnwickClient.xml", "<?xml version=\"1.0\"?><kelvane/>");
    DIzizSystemLog log;
    EXPECT_EQ(log.GetLogFilePath(), (logFolder() / "Client.log").string());
    EXPECT_EQ(log.GetBackupCopies(), 3);
    EXPECT_EQ(log.GetMaxSizeKb(), 1024);
}

TEST_F(SystemLogFileTest, UnreadableConfigurationIsReportedWithItsPath) {
    writeFile(userFolder() / "TarnwickClient.xml", "not xml at all");
    try {
        DIzizSystemLog log;
        ADD_FAILURE() << "no failure reported";
    } catch (const GfxException& error) {
        // A configuration that cannot be parsed makes the constructor throw errno 10000, with the
        // file's full path at the start of the message.
        EXPECT_EQ(error.getErrno(), 10000);
        EXPECT_EQ(std::string(error.getErrorMessage()),
                  (userFolder() / "TarnwickClient.xml").string() + " の読み込みに失敗しました。");
    }
}

TEST_F(SystemLogFileTest, RecordIsOneLineWithBreaksReplaced) {
    // The arguments are path, size limit in KB and number of backup copies.
    DIzizSystemLog log(logPath().string(), 1024, 3);
    // "\r\n" becomes two spaces and "\n" becomes one, so the three parts end up on one line as
    // "first  second third".
    write(log, "first\r\nsecond\nthird");  // the folder chain is created on the first write
    const auto lines = readLines(logPath());
    ASSERT_EQ(lines.size(), 1u);
    // The record is: timestamp, then [computer:six-digit number:subsystem name:module], then the
    // message; SS_COMMON shows up as its display name.
    const tarnwick_test::PosixRegex layout(std::string(tarnwick_test::kLogTimePattern) +
                                           " \\[host:000042:共通機能:jobcore\\.dll\\] first  second third");
    EXPECT_TRUE(layout.matches(lines[0])) << lines[0];
    // Each record ends in CRLF.
    EXPECT_EQ(readFile(logPath()).substr(readFile(logPath()).size() - 2), "\r\n");
}

TEST_F(SystemLogFileTest, MissingArgumentsAreRefused) {
    struct Case {
        std::string computerName;
        std::string moduleName;
        const char* message;
        const char* expected;
    };
    // Empty computer name, empty module name and null message are each refused with their own
    // message.
    const Case cases[] = {
        {"", "jobcore.dll", "text", "コンピュータ名が設定されていません。"},
        {"host", "", "text", "モジュール名が設定されていません。"},
        {"host", "jobcore.dll", nullptr, "エラーメッセージが設定されていません。"},
    };
    DIzizSystemLog log(logPath().string(), 1024, 3);
    for (const Case& c : cases) {
        try {
            log.WriteSystemLog(c.computerName, SS_PLOT, c.moduleName, 1, EL_INFO, c.message);
            ADD_FAILURE() << "no failure; expected " << c.expected;
        } catch (const GfxException& error) {
            EXPECT_STREQ(error.getErrorMessage(), c.expected);
        }
    }
    // A write after the three refusals still succeeds, so each refusal left the lock released.
    write(log, "still usable");  // the lock was released on every failure
    EXPECT_EQ(readLines(logPath()).size(), 1u);
}

TEST_F(SystemLogFileTest, RotationShiftsBackupsAndDropsOnlyTheOldest) {
    writeFile(backupPath(1), "one\n");
    writeFile(backupPath(2), "two\n");
    writeFile(backupPath(3), "three\n");
    // A limit of 1 KB with three existing backups, so a rotation has to shift all three of them.
    DIzizSystemLog log(logPath().string(), 1, 3);
    // 900 bytes plus the header stay under 1024, so no rotation happens yet.
    write(log, std::string(900, 'a'));
    ASSERT_TRUE(fs::exists(logPath()));
    EXPECT_EQ(fs::file_size(logPath()), readFile(logPath()).size());
    const std::string beforeLast = readFile(logPath());
    write(log, std::string(200, 'b'));  // crosses 1 KB

    // Rotation runs after the write that crosses the limit: the live file is emptied, and backup 1
    // holds both records, the earlier one first.
    EXPECT_EQ(fs::file_size(logPath()), 0u);
    const std::string rotated = readFile(backupPath(1));
    EXPECT_EQ(rotated.substr(0, beforeLast.size()), beforeLast);
    EXPECT_EQ(readLines(backupPath(1)).size(), 2u);
    // Backups shift up by one: 1 becomes 2 and 2 becomes 3, the old 3 is dropped, and no backup 4
    // appears.
    EXPECT_EQ(readFile(backupPath(2)), "one\n");
    EXPECT_EQ(readFile(backupPath(3)), "two\n");
    EXPECT_FALSE(fs::exists(backupPath(4)));

    // The next record goes into the fresh, empty log.
    write(log, "after rotation");
    EXPECT_EQ(readLines(logPath()).size(), 1u);
}

TEST_F(SystemLogFileTest, BackupNamesNeverNameTheLogItself) {
    // The extension is replaced by the number, or the number is appended when there is no
    // extension. For "x.2", replacing with 2 would name the log itself, so ".2" is appended
    // instead.
    EXPECT_EQ(DIzizSystemLog::BackupPath("/l/SystemLog.txt", 1), "/l/SystemLog.1");
    EXPECT_EQ(DIzizSystemLog::BackupPath("/l/Client", 12), "/l/Client.12");
    EXPECT_EQ(DIzizSystemLog::BackupPath("/l/x.2", 2), "/l/x.2.2");

    const fs::path numbered = logPath().parent_path() / "x.2";
    DIzizSystemLog log(numbered.string(), 1, 3);
    // Each 1100-byte record passes 1 KB alone, so every write rotates; after two writes, .1 holds
    // 'b' and .2 holds 'a'.
    write(log, std::string(1100, 'a'));
    write(log, std::string(1100, 'b'));
    EXPECT_EQ(fs::file_size(numbered), 0u);
    EXPECT_NE(readFile(numbered.string() + ".1").find(std::string(1100, 'b')), std::string::npos);
    EXPECT_NE(readFile(numbered.string() + ".2").find(std::string(1100, 'a')), std::string::npos);
}

class SystemLogFewCopiesTest : public SystemLogFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(SystemLogFewCopiesTest, AtLeastOneBackupIsKept) {
    // Backup counts of -1, 0 and 1 all keep exactly one backup: after two rotations it holds the
    // newer record and no second backup exists.
    DIzizSystemLog log(logPath().string(), 1, GetParam());
    write(log, std::string(1100, 'a'));
    write(log, std::string(1100, 'b'));
    EXPECT_EQ(fs::file_size(logPath()), 0u);
    const std::string kept = readFile(backupPath(1));
    EXPECT_NE(kept.find(std::string(1100, 'b')), std::string::npos);
    EXPECT_FALSE(fs::exists(backupPath(2)));
}

INSTANTIATE_TEST_SUITE_P(Copies, SystemLogFewCopiesTest, ::testing::Values(-1, 0, 1));

// Both a file in the folder chain and a folder that takes the log's own name fail with the same
// creation message.
TEST_F(SystemLogFileTest, UnusablePlacesFailWithTheCreationMessage) {
    writeFile(m_folder.path() / "blocked", "a file where a folder should be");
    DIzizSystemLog underFile((m_folder.path() / "blocked" / "sub" / "SystemLog.txt").string(), 1024, 3);
    expectFailure(underFile, "x1", "ログファイルの作成に失敗しました。");

    fs::create_directories(logPath());  // the log's own name is taken by a folder
    DIzizSystemLog onFolder(logPath().string(), 1024, 3);
    expectFailure(onFolder, "x2", "ログファイルの作成に失敗しました。");
}

// Another user's log: readable, not writable. With the lock file usable the file itself
// refuses; in a folder that is not writable at all the lock file already does.
TEST_F(SystemLogFileTest, ReadOnlyLogFailsCleanly) {
    // The lock file sits beside the log, under this fixed name.
    const fs::path lockFile = logPath().parent_path() / "__DIZIZ_SYSTEM_LOG_LOCK_MANAGE__.lock";
    writeFile(logPath(), "kept\r\n");
    writeFile(lockFile, "");
    // Opens read and execute on each folder from the log's up to the temporary root, so the
    // unprivileged child can reach the log and the lock file.
    for (fs::path folder = logPath().parent_path(); folder != m_folder.path().parent_path(); folder = folder.parent_path()) {
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(logPath(), readOnly);

    // Runs the write in a child without privileges. It returns 0 for the expected message, 2 for
    // any other GfxException, and 1 when nothing was thrown.
    const auto failsWith = [this](const char* expected) {
        return tarnwick_test::runWithoutPrivileges([this, expected] {
            DIzizSystemLog log(logPath().string(), 1024, 3);
            try {
                write(log, "refused");
            } catch (const GfxException& error) {
                return std::string(error.getErrorMessage()) == expected ? 0 : 2;
            }
            return 1;
        });
    };
    fs::permissions(lockFile, fs::perms::all);
    // With the lock file writable, the lock is taken and opening the read-only log fails with the
    // creation message.
    EXPECT_EQ(failsWith("ログファイルの作成に失敗しました。"), 0);
    fs::permissions(lockFile, readOnly);
    // With the lock file read-only, taking the lock already fails, with the locking message.
    EXPECT_EQ(failsWith("ログファイルの排他制御に失敗しました。"), 0);
    // Neither attempt changed the log's content.
    EXPECT_EQ(readFile(logPath()), "kept\r\n");
}

TEST_F(SystemLogFileTest, WaitsForAnotherHolderAtMostTheBoundedTime) {
    DIzizSystemLog log(logPath().string(), 1024, 3);
    // The first write creates the lock file, which another lock object can then hold.
    write(log, "creates the lock file");
    twplatform::CrossProcessLock other(logPath().parent_path() / "__DIZIZ_SYSTEM_LOG_LOCK_MANAGE__.lock");
    // A zero wait means this is a plain try, which must succeed because nothing else holds the
    // lock.
    ASSERT_TRUE(other.tryLockFor(std::chrono::milliseconds(0)));

    const auto start = std::chrono::steady_clock::now();
    // The write waits for the lock, then throws the timeout message after at least 1400 ms.
    expectFailure(log, "blocked", "ログファイルの書き込み操作がタイムアウトしました。");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));

    other.unlock();
    // Once the other holder unlocks, writing works again, and the log holds both records.
    write(log, "free again");
    EXPECT_EQ(readLines(logPath()).size(), 2u);
}

}  // namespace
