// tarnwick-job as administrators and scripts run it: against jobs registered on the
// demo server, through a client home whose TarnwickClient.xml names the server.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "JobsFixture.h"
#include "dav/GfxEncoding.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CReceiptController.h"
#include "support/Loopback.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

#ifdef TARNWICK_JOB_PATH

namespace jobs_test {
namespace {

namespace fs = std::filesystem;
using registration_test::kDesign;
using registration_test::kManufacturing;
using registration_test::kQuality;

// exitCode stays -1 when the command did not exit normally.
struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// POSIX single quoting: each ' becomes '\'' (close, escaped quote, reopen), so O'K becomes
// 'O'\''K' and reaches the program as one argument.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs tarnwick-job with the client home's folders, a time limit and both streams kept.
CommandRun runJobCommand(const fs::path& home, const std::vector<std::string>& arguments) {
    // Both streams go to files in the home folder, overwritten on each run, so a test reads only
    // its last command's output.
    const fs::path out = home / "stdout";
    const fs::path err = home / "stderr";
    // The variables apply to this command only; timeout 60 stops a run that hangs, and the socket
    // timeout is passed to the program.
    std::string command = "TARNWICK_USER_DIR=" + shellQuoted((home / "user").string()) +
                          " TARNWICK_DATA_HOME=" + shellQuoted((home / "data").string()) +
                          " TARNWICK_SOCKET_TIMEOUT=20 timeout 60 " + shellQuoted(TARNWICK_JOB_PATH);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    // std::system returns a wait status; a run ended by a signal, such as one killed by timeout,
    // gives -1.
    const int status = std::system(command.c_str());
    CommandRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = tarnwick_test::readFile(out);
    run.err = tarnwick_test::readFile(err);
    return run;
}

std::string encodedPassword(const std::string& plain) {
    const char* cursor = plain.c_str();
    // An empty encoded result becomes an empty string rather than a null pointer.
    const CPasswdText text = CPasswd::encode(cursor);
    return text ? text.get() : std::string();
}

// A client configuration naming 127.0.0.1:port, with a remembered login when given.
void writeClientConfig(const fs::path& file, int port, const std::string& user = {}, const std::string& password = {}) {
    std::string login;
    // The login element is written only when a user is given, with the password in encoded form.
    if (!user.empty()) login = "<login user=\"" + user + "\" passwd=\"" + encodedPassword(password) + "\"/>";
    tarnwick_test::writeFile(file, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><server name=\"127.0.0.1\" "
                                   "port=\"" + std::to_string(port) + "\"/>" + login + "<Log Level=\"4\"/></kelvane>\n");
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* inOutput;  // in standard output (exit 0) or standard error (exit 1)
};

// gtest prints the case name instead of the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class JobCommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(JobCommandLine, IsCheckedBeforeAnythingIsAsked) {
    // Each case gets a fresh empty home with no configuration, which the NoConfiguration case
    // relies on; the other usage errors must be reported before the configuration is read.
    const twplatform::TemporaryFolder home = twplatform::TemporaryFolder::create("job-command-");
    const UsageCase& c = GetParam();
    const CommandRun run = runJobCommand(home.path(), c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Exit 0 cases look in standard output, all others in standard error.
    EXPECT_TRUE(contains(c.exitCode == 0 ? run.out : run.err, c.inOutput)) << run.out << run.err;
}

// The case name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobCommandLine,
    ::testing::Values(UsageCase{"Help", {"--help"}, 0, "Usage: tarnwick-job"},
                      UsageCase{"NoCommand", {}, 1, "no command given"},
                      UsageCase{"UnknownCommand", {"cancel", "K0001"}, 1, "unknown command \"cancel\""},
                      UsageCase{"NoJobNumber", {"receipt"}, 1, "no JOBNO given"},
                      UsageCase{"TwoJobsToShow", {"show", "K0001", "K0002"}, 1, "one JOBNO only"},
                      UsageCase{"DepartmentOutsideReceipt", {"show", "--department", "x", "K0001"}, 1, "receipt only"},
                      UsageCase{"OptionWithoutValue", {"show", "K0001", "-U"}, 1, "-U needs a value"},
                      UsageCase{"UnknownOption", {"show", "--all", "K0001"}, 1, "unknown option --all"},
                      UsageCase{"NoConfiguration", {"show", "K0001"}, 1, "TarnwickClient.xml がありません。"}),
    [](const auto& info) { return std::string(info.param.name); });

class JobCommand : public JobsFixture {
protected:
    void SetUp() override {
        JobsFixture::SetUp();
        // The configuration names the relay's port, so every request of the command passes through
        // the relay, where a test can cut it off.
        writeClientConfig(config(), relay->port());
    }

    fs::path config() const { return home.path() / "user" / "TarnwickClient.xml"; }

    CommandRun run(std::vector<std::string> arguments, const std::string& user = "user1") {
        // The credentials follow the other arguments; admin signs in with "admin", everyone else
        // with "pass1".
        arguments.insert(arguments.end(), {"-U", user, "-P", user == "admin" ? "admin" : "pass1"});
        return runJobCommand(home.path(), arguments);
    }

    std::string printedJob(const std::vector<Department>& departments) {
        const std::string job = registerJob({departments});
        // All the job's details get status 3 before the receipt is tested.
        setDetailStatus(job, 3);
        return job;
    }

    twplatform::TemporaryFolder home = twplatform::TemporaryFolder::create("job-command-");
};

TEST_F(JobCommand, ShowPrintsTheDepartmentsAndDrawingsAsTables) {
    const std::string job = registerJob({{kDesign, kManufacturing}});
    const CommandRun shown = run({"show", job});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Output must begin with the job line, a blank line and the heading of the department table.
    EXPECT_EQ(shown.out.rfind("出図番号 " + job + "\n\n部署    出図者  出図種別  登録日時", 0), 0u) << shown.out;
    EXPECT_TRUE(contains(shown.out, "\n設計部  user1   K       ")) << shown.out;
    EXPECT_TRUE(contains(shown.out, "A-1001.tif  製造部      ")) << shown.out;
    // A status is shown with its value in parentheses.
    EXPECT_TRUE(contains(shown.out, "未出力 (6)")) << shown.out;

    const CommandRun missing = run({"show", "K9999"});
    EXPECT_EQ(missing.exitCode, 1);
    // Errors go to standard error, prefixed with the program name.
    EXPECT_EQ(missing.err, "tarnwick-job: 出図番号:K9999 がありません。\n");
}

TEST_F(JobCommand, ReceiptRecordsTheDepartmentOrSaysWhyNot) {
    const std::string job = printedJob({kManufacturing, kQuality});
    const CommandRun received = run({"receipt", job});
    ASSERT_EQ(received.exitCode, 0) << received.err;
    // Only user1's department is received; 品質保証部 keeps its earlier status.
    EXPECT_EQ(received.out, "出図番号 " + job + " の受領を記録しました。\n  製造部: 受領済み\n  品質保証部: 出図済み\n");
    // Both 製造部 drawings are now 12.
    EXPECT_EQ(detailStatuses(job, "製造部"), (std::vector<std::string>{"12", "12"}));

    // user1 is not in this job's only department, so the receipt is refused with
    // kOtherDepartmentMessage.
    const CommandRun outsider = run({"receipt", printedJob({kQuality})});
    EXPECT_EQ(outsider.exitCode, 1);
    EXPECT_EQ(outsider.err, std::string("tarnwick-job: ") + CReceiptController::kOtherDepartmentMessage + "\n");

    // As admin, --department picks the department to receive.
    const CommandRun chosen = run({"receipt", "--department", "品質保証部", job}, "admin");
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_TRUE(contains(chosen.out, "  品質保証部: 受領済み\n")) << chosen.out;
    EXPECT_EQ(headerOrderStatuses(job), (std::vector<std::string>{"3", "3"}));
}

TEST_F(JobCommand, HistoryGoesToAFileOrStandardOutputOnlyWhenWhole) {
    const std::string first = registerJob({{kDesign, kManufacturing}});
    const std::string second = registerJob({{kQuality}});
    const fs::path file = home.path() / "history.csv";
    // Two jobs in one file give 4 lines: the heading and one row for each of three departments (2
    // + 1).
    const CommandRun written = run({"history", "-o", file.string(), first, second});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const std::optional<std::string> text = dav::cp932ToUtf8(tarnwick_test::readFile(file));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 4);
    EXPECT_EQ(text->rfind("全体結果, 出図番号, ", 0), 0u);
    EXPECT_TRUE(contains(*text, "－, " + second + ", ")) << *text;

    const fs::path details = home.path() / "details.csv";
    ASSERT_EQ(run({"history", "--details", "-o", details.string(), first}).exitCode, 0);
    // Without -o the same CSV goes to standard output, byte for byte the same as the file.
    const CommandRun toOutput = run({"history", "--details", first});
    ASSERT_EQ(toOutput.exitCode, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, tarnwick_test::readFile(details));

    // One unknown job fails the whole list; the check below shows the earlier file is left as it
    // was.
    const CommandRun unknown = run({"history", "-o", file.string(), first, "K9999"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "tarnwick-job: 出図番号:K9999 がありません。\n");
    EXPECT_EQ(dav::cp932ToUtf8(tarnwick_test::readFile(file)), text);
    // A failed list writes nothing to standard output either.
    EXPECT_EQ(run({"history", "K9999"}).out, "");
}

TEST_F(JobCommand, AJobNumberWithAnApostropheIsOneValue) {
    addPlotKind("O'K");
    const std::string job = registerJob({{kManufacturing}, 1, nullptr, "O'K"});
    setDetailStatus(job, 3);
    EXPECT_EQ(run({"receipt", job}).exitCode, 0);
    const CommandRun shown = run({"show", job});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(contains(shown.out, "受領済み (12)")) << shown.out;
    // The injected condition must count as one unknown job number.
    EXPECT_EQ(run({"show", job + "' OR 'a'='a"}).exitCode, 1);
}

// After the sign-in the server goes away, or no longer lists the job: status 1 with the
// reason, no department half received and no earlier export replaced.
TEST_F(JobCommand, AServerLostInTheMiddleOrADeletedJobChangesNothing) {
    const std::string job = printedJob({kManufacturing});
    const fs::path file = home.path() / "history.csv";
    tarnwick_test::writeFile(file, "earlier export\n");

    // Only the transaction that records the receipt is cut off, so the statuses must stay 3 and
    // nothing is printed.
    relay->setRule([](std::size_t, const registration_test::RelayedRequest& request) {
        return request.service == "execsqltransaction" ? registration_test::WireRelay::Action::CutOff
                                                       : registration_test::WireRelay::Action::Forward;
    });
    const CommandRun receipt = run({"receipt", job});
    EXPECT_EQ(receipt.exitCode, 1);
    EXPECT_TRUE(contains(receipt.err, "出図ステータスの更新に失敗しました。")) << receipt.err;
    EXPECT_EQ(receipt.out, "");
    EXPECT_EQ(detailStatuses(job), (std::vector<std::string>{"3", "3"}));

    // The sign-in and the job's header get through; the server is gone for the rest.
    std::size_t lists = 0;
    relay->setRule([&](std::size_t, const registration_test::RelayedRequest& request) {
        // The first two item_list requests pass and the third is cut off.
        if (request.service == "item_list" && ++lists > 2) return registration_test::WireRelay::Action::CutOff;
        return registration_test::WireRelay::Action::Forward;
    });
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"history", "--details", "-o", file.string(), job},
          std::vector<std::string>{"show", job}}) {
        // The count restarts for each command, so both meet the same cut-off.
        lists = 0;
        const CommandRun cut = run(arguments);
        EXPECT_EQ(cut.exitCode, 1) << arguments.front() << ": " << cut.out;
        EXPECT_EQ(cut.err, "tarnwick-job: 一覧の取得に失敗しました。\n") << arguments.front();
        EXPECT_EQ(cut.out, "") << arguments.front();
    }
    EXPECT_EQ(tarnwick_test::readFile(file), "earlier export\n");

    // An empty rule forwards every request again.
    relay->setRule({});
    // A header flagged as deleted counts as a missing job for all three commands.
    database->exec("update t_header set DeleteFlag = 1 where HeaderID = '" + job + "'");
    for (const char* command : {"show", "receipt", "history"}) {
        const CommandRun deleted = run({command, job});
        EXPECT_EQ(deleted.exitCode, 1) << command;
        EXPECT_EQ(deleted.err, "tarnwick-job: 出図番号:" + job + " がありません。\n") << command;
    }
}

TEST_F(JobCommand, SignInFromTheConfigurationAndItsFailures) {
    const std::string job = registerJob({{kDesign}});
    // With the login remembered in the configuration, the command runs without -U and -P.
    writeClientConfig(config(), relay->port(), "user1", "pass1");
    const CommandRun remembered = runJobCommand(home.path(), {"show", job});
    EXPECT_EQ(remembered.exitCode, 0) << remembered.err;

    // -P overrides the remembered password; the error names the user and the server.
    const CommandRun refused = runJobCommand(home.path(), {"show", job, "-P", "wrong"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(contains(refused.err, "ログインに失敗しました。(ユーザー user1, サーバー 127.0.0.1:")) << refused.err;

    const fs::path elsewhere = home.path() / "elsewhere.xml";
    // Nothing listens on this free port, and the error must name it.
    const int nobody = tarnwick_test::freeLoopbackPort();
    writeClientConfig(elsewhere, nobody, "user1", "pass1");
    const CommandRun unreachable = runJobCommand(home.path(), {"--config", elsewhere.string(), "show", job});
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_TRUE(contains(unreachable.err, std::to_string(nobody))) << unreachable.err;

    // --config to a file that does not exist fails, naming the file.
    const CommandRun noFile = runJobCommand(home.path(), {"--config", (home.path() / "none.xml").string(), "show", job});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_TRUE(contains(noFile.err, "none.xml がありません。")) << noFile.err;
}

}  // namespace
}  // namespace jobs_test

#endif  // TARNWICK_JOB_PATH
