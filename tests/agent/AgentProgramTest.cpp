// Runs the real TarnwickClientAgentSv with a prepared data folder.

#include <gtest/gtest.h>

#include <signal.h>

#include "AgentTestFiles.h"
#include "platform/ScopedEnvironment.h"
#include "twplatform/Process.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An agent process that is killed if a test leaves it running.
class RunningAgent {
public:
    // The agent runs under /bin/sh so that the shell's redirection sends its standard error to a
    // file. exec replaces the shell, so pid() is the agent itself.
    RunningAgent(const fs::path& standardError, std::vector<std::string> arguments)
        : process_(twplatform::Process::start(
              {.program = "/bin/sh",
               .arguments = withProgram(standardError, std::move(arguments))})) {}
    RunningAgent(const RunningAgent&) = delete;
    RunningAgent& operator=(const RunningAgent&) = delete;
    // Without an earlier waitFor, the process is killed so no agent outlives the test.
    ~RunningAgent() {
        if (!ended_) ::kill(process_.pid(), SIGKILL);
    }

    // kill with signal 0 only checks that the pid exists. An exited but unreaped child still
    // passes that check, so the zombie test is needed too.
    bool alive() const { return !ended_ && ::kill(process_.pid(), 0) == 0 && !zombie(); }
    void signal(int number) { ::kill(process_.pid(), number); }

    // Waits up to `limit` for the end; nullopt (and the agent killed) on time-out.
    std::optional<twplatform::ExitStatus> waitFor(std::chrono::milliseconds limit) {
        // Polls for the exited-but-unreaped state instead of blocking, so a hung agent can be
        // killed at the limit. wait() then reaps it in both cases.
        const bool ended = twtest::waitUntil([&] { return zombie(); }, limit);
        if (!ended) ::kill(process_.pid(), SIGKILL);
        const twplatform::ExitStatus status = process_.wait();
        ended_ = true;
        if (!ended) return std::nullopt;
        return status;
    }

private:
    // Inside sh -c, $0 is AGENT_PROGRAM and "$@" holds the arguments appended after it. The error
    // file path is placed in single quotes.
    static std::vector<std::string> withProgram(const fs::path& standardError, std::vector<std::string> arguments) {
        std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>'" + standardError.string() + "'",
                                          AGENT_PROGRAM};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        return shell;
    }
    // The state letter sits two characters after the last ')' in /proc/<pid>/stat. rfind is used
    // because the command name in parentheses may itself contain ')'. An empty read means the
    // entry is gone, which also counts as ended.
    bool zombie() const {
        const std::string stat = twtest::readText("/proc/" + std::to_string(process_.pid()) + "/stat");
        const auto close = stat.rfind(')');
        return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
    }

    twplatform::Process process_;
    bool ended_ = false;
};

class AgentProgramTest : public testing::Test {
protected:
    // A profile-style registry file points DataDir at the temporary folder, and TARNWICK_REGISTRY
    // tells the agent where that file is. The runtime folder is set to the same temporary folder.
    // All four cycle values are zero, the case that timerInterval answers with no timer.
    void SetUp() override {
        twtest::writeText(registry, "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\nDataDir=" + data.path().string() + "\n");
        environment.set("TARNWICK_REGISTRY", registry.string());
        environment.set("XDG_RUNTIME_DIR", data.path().string());
        fs::create_directories(agentFolder / "log");
        twtest::writeText(agentFolder / "TarnwickClientAgent.ini",
                          "[SYSTEM]\nExecCycleHour1=0\nExecCycleMin1=0\nExecCycleHour2=0\nExecCycleMin2=0\n");
    }

    // The agent writes its log under <DataDir>/Agent/log.
    std::string logText() const { return twtest::readText(agentFolder / "log" / "TarnwickClientAgent.log"); }

    twplatform::TemporaryFolder data = twplatform::TemporaryFolder::create("agent-program-test-");
    fs::path agentFolder = data.path() / "Agent";
    fs::path registry = data.path() / "registry.ini";
    fs::path record = data.path() / "record.txt";
    twtest::ScopedEnvironment environment;
};

// Rows cover, in turn: a quoted command with quoted arguments, a missing command, a missing watch
// folder, and a watch folder whose only file is a.tiff, which matches neither tif nor pdf. A plain
// last row follows, plus one row in setting 2. The errors must not stop later rows.
TEST_F(AgentProgramTest, RunAtStartRunsBothSettingsAndKeepsRunningUntilSigterm) {
    const fs::path bin = data.path() / "bin";
    const fs::path recorder = twtest::writeRecorder(bin / "TarnwickPrint", record);
    const fs::path watch = data.path() / "watch";
    twtest::writeText(watch / "a.tiff", "x");
    twtest::writeText(agentFolder / "ComTask.ini",
                      twtest::taskFileText({
                          {"Tab1-1", "Exec=1\nCommand=\"" + recorder.string() + "\"\nArg=-S -F \"/srv/plot 1.xml\"\nWatch=0\n"},
                          {"Tab1-2", "Exec=1\nCommand=" + (bin / "missing").string() + "\nWatch=0\n"},
                          {"Tab1-3", "Exec=1\nCommand=" + recorder.string() + "\nWatch=1\nWatchFolder=" +
                                         (data.path() / "no-folder").string() + "\nExt=tif\n"},
                          {"Tab1-4", "Exec=1\nCommand=" + recorder.string() + "\nWatch=1\nWatchFolder=" +
                                         watch.string() + "\nExt=tif,pdf\n"},
                          {"Tab1-5", "Exec=1\nCommand=" + recorder.string() + "\nArg=last\nWatch=0\n"},
                          {"Tab2-1", "Exec=1\nCommand=" + recorder.string() + "\nArg=two\nWatch=0\n"},
                      }));

    RunningAgent agent(data.path() / "stderr.txt", {"/f"});
    // Both settings are done once two end markers appear. The pause then shows that /f does not
    // make the agent exit on its own.
    ASSERT_TRUE(twtest::waitUntil([&] { return twtest::countOf(logText(), "起動コマンドの実行終了") == 2; })) << logText();
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(agent.alive());
    // SIGTERM must end the agent with code 0 after it logs its end line.
    agent.signal(SIGTERM);
    const auto status = agent.waitFor(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);

    const std::string log = logText();
    // Each line is searched from just after the previous match. Lines must appear in the given
    // order, but other lines may lie between them, so setting 2 lines may interleave with setting
    // 1.
    const auto expectInOrder = [&](std::initializer_list<std::string> lines) {
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
            at = found + line.size();
        }
    };
    expectInOrder({"INFO => ☆☆☆TarnwickClientエージェントの開始☆☆☆\n",
                   "INFO => ☆☆設定1 起動コマンドの実行開始☆☆\n",
                   "INFO => [設定1] [1行目] 起動開始 " + recorder.string() + " -S -F \"/srv/plot 1.xml\"\n",
                   "INFO => [設定1] [1行目] 起動終了\n",
                   "ERROR => [設定1] [2行目] 指定されたコマンドファイルが見つかりません。[" + (bin / "missing").string() + "]\n",
                   "ERROR => [設定1] [3行目] 指定された監視フォルダが見つかりません。[" + (data.path() / "no-folder").string() + "]\n",
                   "INFO => [設定1] [4行目] 指定された拡張子ファイルが見つかりません。[tif,pdf] [" + watch.string() + "]\n",
                   "INFO => [設定1] [5行目] 起動開始 " + recorder.string() + " last\n",
                   "INFO => [設定1] [5行目] 起動終了\n",
                   "INFO => ☆☆設定1 起動コマンドの実行終了☆☆\n",
                   "INFO => ☆☆☆TarnwickClientエージェントの終了☆☆☆\n"});
    expectInOrder({"INFO => ☆☆設定2 起動コマンドの実行開始☆☆\n", "INFO => [設定2] [1行目] 起動開始 " + recorder.string() + " two\n",
                   "INFO => ☆☆設定2 起動コマンドの実行終了☆☆\n", "エージェントの終了"});
    EXPECT_LT(log.find("設定1 起動コマンドの実行開始"), log.find("設定2 起動コマンドの実行開始"));
    const std::string recorded = twtest::readText(record);
    // The recorder prints its working folder, here bin, then each argument in brackets. This shows
    // the command ran in its own folder and that "/srv/plot 1.xml" stayed one argument.
    EXPECT_NE(recorded.find(bin.string() + " [-S] [-F] [/srv/plot 1.xml]\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(bin.string() + " [last]\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(bin.string() + " [two]\n"), std::string::npos) << recorded;
}

// A row without an Exec key makes the task file invalid. The agent exits with 1, warns on standard
// error, logs the error between its start and end lines, and runs no row.
TEST_F(AgentProgramTest, TaskFileWithoutExecRefusesToStart) {
    twtest::writeText(agentFolder / "ComTask.ini", twtest::taskFileText({{"Tab2-17", "Command=/bin/true\nWatch=0\n"}}));
    RunningAgent agent(data.path() / "stderr.txt", {"/f"});
    const auto status = agent.waitFor(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 1);
    const std::string taskFile = (agentFolder / "ComTask.ini").string();
    EXPECT_NE(twtest::readText(data.path() / "stderr.txt")
                  .find("[警告] warning: ファイルのフォーマットが違います。設定をやり直してください。\n[" + taskFile + "]"),
              std::string::npos);
    const std::string log = logText();
    EXPECT_NE(log.find("INFO => ☆☆☆TarnwickClientエージェントの開始☆☆☆\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR => ファイルのフォーマットが違います。設定をやり直してください。[" + taskFile + "]\n"),
              std::string::npos);
    EXPECT_NE(log.find("INFO => ☆☆☆TarnwickClientエージェントの終了☆☆☆\n"), std::string::npos);
    EXPECT_EQ(log.find("起動コマンド"), std::string::npos) << "no row ran";
}

// The first agent runs without /f and must keep running. The second is refused with code 1 and an
// exact warning, and writes no start line of its own.
TEST_F(AgentProgramTest, SecondInstanceIsRefusedWhileTheFirstKeepsRunning) {
    twtest::writeText(agentFolder / "ComTask.ini", twtest::taskFileText({}));
    RunningAgent first(data.path() / "first.txt", {});
    ASSERT_TRUE(twtest::waitUntil([&] { return logText().find("エージェントの開始") != std::string::npos; }));

    RunningAgent second(data.path() / "second.txt", {"/f"});
    const auto refused = second.waitFor(10s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code, 1);
    EXPECT_EQ(twtest::readText(data.path() / "second.txt"),
              "[警告] warning: TarnwickClient Agentは既に起動されています。\n");
    EXPECT_TRUE(first.alive());
    EXPECT_EQ(twtest::countOf(logText(), "エージェントの開始"), 1u);

    // SIGINT ends the agent with code 0, just as SIGTERM does.
    first.signal(SIGINT);
    const auto ended = first.waitFor(10s);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->code, 0);
}

// DataDir names a folder that does not exist. The agent must not create it, and exits with 1 and a
// two-line warning.
TEST_F(AgentProgramTest, MissingDataFolderCannotHoldTheLogFolder) {
    twtest::writeText(registry, "[SOFTWARE\\VORAN\\QUILLON\\TarnwickClient]\nDataDir=" + (data.path() / "nowhere").string() + "\n");
    RunningAgent agent(data.path() / "stderr.txt", {});
    const auto status = agent.waitFor(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 1);
    EXPECT_EQ(twtest::readText(data.path() / "stderr.txt"),
              "[警告] warning: ログファイル格納フォルダの作成に失敗しました。\nTarnwickClient Agentを起動できませんでした。\n");
    EXPECT_FALSE(fs::exists(data.path() / "nowhere"));
}

// Runs the program directly, without the shell wrapper, and checks only the exit code.
TEST_F(AgentProgramTest, HelpNeedsNoDataFolder) {
    const auto outcome = twplatform::runProcess({.program = AGENT_PROGRAM, .arguments = {"--help"}});
    EXPECT_EQ(outcome.exit.code, 0);
}

}  // namespace
