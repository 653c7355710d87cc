/*
 * Runs RowRunner in the test process over one setting's rows, with a real AgentLog and a stop
 * event, then reads the log back without time stamps. Tests cover run order and working folder,
 * how failed rows are logged, watch-folder matching, exit-code lines for particular tool names,
 * and stopping while a command runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AgentTestFiles.h"
#include "RowRunner.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using twagent::RowRunner;
using twagent::SettingRows;
using twagent::TaskRow;

// Runs a setting's rows in-process and reads back the log messages.
class RowRunnerTest : public testing::Test {
protected:
    // run() blocks until every row has been handled or stop is set. The setting number appears in
    // each message.
    std::string runSetting(int setting = 1) {
        RowRunner(setting, rows, log, stop).run();
        return messages();
    }

    // The log without time stamps: "INFO => text" per line.
    std::string messages() {
        // Cuts each line after the first "] ", which ends the time stamp. For example,
        // "[2024/06/14 12:00:00] INFO => x" becomes "INFO => x".
        std::istringstream lines(twtest::readText(log.file()));
        std::string result;
        for (std::string line; std::getline(lines, line);) result += line.substr(line.find("] ") + 2) + "\n";
        return result;
    }

    // Rows are numbered from 1, as in the log's "[N行目]".
    TaskRow& row(int number) { return rows[number - 1]; }

    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("row-runner-test-");
    fs::path record = folder.path() / "record.txt";
    // Value-initialised, so every row starts disabled and empty.
    SettingRows rows{};
    twagent::AgentLog log{folder.path() / "agent.log", 1 << 20};
    twplatform::WakeEvent stop;
};

// The quotes around row 1's command are dropped in the log, disabled row 2 writes nothing, and row
// 20 still runs. Each command runs in its own folder ("bin one" for the first), and arguments
// split at spaces outside quotes: -S "a b" c gives [-S] [a b] [c].
TEST_F(RowRunnerTest, RunsEnabledRowsInOrderInTheCommandsFolder) {
    const fs::path first = twtest::writeRecorder(folder.path() / "bin one" / "first.sh", record);
    const fs::path second = twtest::writeRecorder(folder.path() / "second.sh", record);
    row(1) = {.enabled = true, .command = "\"" + first.string() + "\"", .arguments = "-S \"a b\" c"};
    row(2) = {.enabled = false, .command = second.string(), .arguments = "skipped"};
    row(20) = {.enabled = true, .command = second.string()};

    EXPECT_EQ(runSetting(2),
              "INFO => ☆☆設定2 起動コマンドの実行開始☆☆\n"
              "INFO => [設定2] [1行目] 起動開始 " + first.string() + " -S \"a b\" c\n"
              "INFO => [設定2] [1行目] 起動終了\n"
              "INFO => [設定2] [20行目] 起動開始 " + second.string() + "\n"
              "INFO => [設定2] [20行目] 起動終了\n"
              "INFO => ☆☆設定2 起動コマンドの実行終了☆☆\n");
    EXPECT_EQ(twtest::readText(record),
              (folder.path() / "bin one").string() + " [-S] [a b] [c]\n" + folder.path().string() + "\n");
}

// Each broken row logs one ERROR and the next row still runs. Row 5 passes the file checks but
// fails to launch, so the launch error code (13 here) is logged with the command and its
// arguments, and no start line appears.
TEST_F(RowRunnerTest, FailingRowsAreLoggedAndTheNextRowStillRuns) {
    const fs::path recorder = twtest::writeRecorder(folder.path() / "rec.sh", record);
    const fs::path notExecutable = folder.path() / "data.txt";
    twtest::writeText(notExecutable, "not a program");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    row(1) = {.enabled = true, .command = (folder.path() / "missing.sh").string()};
    row(2) = {.enabled = true, .command = ""};
    row(3) = {.enabled = true, .command = recorder.string(), .watch = true, .watchFolder = (folder.path() / "nowhere").string()};
    row(4) = {.enabled = true, .command = recorder.string(), .watch = true, .watchFolder = ""};
    row(5) = {.enabled = true, .command = notExecutable.string(), .arguments = "-x"};
    row(6) = {.enabled = true, .command = recorder.string()};

    const std::string folderText = folder.path().string();
    EXPECT_EQ(runSetting(),
              "INFO => ☆☆設定1 起動コマンドの実行開始☆☆\n"
              "ERROR => [設定1] [1行目] 指定されたコマンドファイルが見つかりません。[" + folderText + "/missing.sh]\n"
              "ERROR => [設定1] [2行目] 指定されたコマンドファイルが見つかりません。[]\n"
              "ERROR => [設定1] [3行目] 指定された監視フォルダが見つかりません。[" + folderText + "/nowhere]\n"
              "ERROR => [設定1] [4行目] 指定された監視フォルダが見つかりません。[]\n"
              "ERROR => [設定1] [5行目] 起動に失敗しました。[" + notExecutable.string() + " -x] エラーコード [13]\n"
              "INFO => [設定1] [6行目] 起動開始 " + recorder.string() + "\n"
              "INFO => [設定1] [6行目] 起動終了\n"
              "INFO => ☆☆設定1 起動コマンドの実行終了☆☆\n");
}

// Row 1's quoted folder is unquoted in the log. a.tiff does not match tif, but A.PDF matches pdf
// despite its case. Only the second row runs, and the matched file is left in place.
TEST_F(RowRunnerTest, WatchRowsRunOnlyWhenAFileMatches) {
    const fs::path recorder = twtest::writeRecorder(folder.path() / "rec.sh", record);
    const fs::path tiffOnly = folder.path() / "tiff only";
    const fs::path withPdf = folder.path() / "with pdf";
    twtest::writeText(tiffOnly / "a.tiff", "x");
    twtest::writeText(withPdf / "A.PDF", "x");
    row(1) = {.enabled = true, .command = recorder.string(), .arguments = "first", .watch = true,
              .watchFolder = "\"" + tiffOnly.string() + "\"", .extensions = "tif,pdf"};
    row(2) = {.enabled = true, .command = recorder.string(), .arguments = "second", .watch = true,
              .watchFolder = withPdf.string(), .extensions = "tif,pdf"};

    const std::string log = runSetting();
    EXPECT_NE(log.find("INFO => [設定1] [1行目] 指定された拡張子ファイルが見つかりません。[tif,pdf] [" +
                       tiffOnly.string() + "]\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("INFO => [設定1] [2行目] 起動終了\n"), std::string::npos) << log;
    EXPECT_EQ(twtest::readText(record), folder.path().string() + " [second]\n");
    EXPECT_TRUE(fs::exists(withPdf / "A.PDF")) << "the found file is left to the command";
}

// An exit-code line follows the end line only for the names ZIVODOVI and DEDEZIVO.exe, and both
// are shown with .exe. Lower-case zivodovi gets none, so exactly two such lines appear.
TEST_F(RowRunnerTest, BulkToolsHaveTheirExitCodesLogged) {
    row(1) = {.enabled = true, .command = twtest::writeScript(folder.path() / "ZIVODOVI", "exit 3").string()};
    row(2) = {.enabled = true, .command = twtest::writeScript(folder.path() / "DEDEZIVO.exe", "exit 0").string()};
    row(3) = {.enabled = true, .command = twtest::writeScript(folder.path() / "zivodovi", "exit 5").string()};
    const std::string log = runSetting();
    EXPECT_NE(log.find("[1行目] 起動終了\nINFO => 一括検索(ZIVODOVI.exe)　終了コード [3]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[2行目] 起動終了\nINFO => 一括登録(DEDEZIVO.exe)　終了コード [0]\n"), std::string::npos) << log;
    EXPECT_EQ(twtest::countOf(log, "終了コード"), 2u) << "names compare exactly";
}

// The slow command sleeps for one second. Stop is set once its start line appears, and run() then
// returns with a leaving message instead of an end line. Row 2 never starts, so no record exists,
// while the marker shows that the command itself finished later.
TEST_F(RowRunnerTest, StopLeavesTheRunningCommandAndStartsNoMoreRows) {
    const fs::path marker = folder.path() / "finished";
    const fs::path slow = twtest::writeScript(folder.path() / "slow.sh", "sleep 1; touch '" + marker.string() + "'");
    const fs::path recorder = twtest::writeRecorder(folder.path() / "rec.sh", record);
    row(1) = {.enabled = true, .command = slow.string()};
    row(2) = {.enabled = true, .command = recorder.string()};

    std::thread worker([&] { RowRunner(1, rows, log, stop).run(); });
    ASSERT_TRUE(twtest::waitUntil([&] { return messages().find("起動開始") != std::string::npos; }));
    stop.set();
    worker.join();

    EXPECT_EQ(messages(),
              "INFO => ☆☆設定1 起動コマンドの実行開始☆☆\n"
              "INFO => [設定1] [1行目] 起動開始 " + slow.string() + "\n"
              "INFO => [設定1] [1行目] 実行中のコマンドを残してエージェントを終了します。[" + slow.string() + "]\n");
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(twtest::waitUntil([&] { return fs::exists(marker); })) << "the command went on";
}

}  // namespace
