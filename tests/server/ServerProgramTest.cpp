// The tarnwickd program itself: init, serve, stop on SIGTERM.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "TempFolder.h"
#include "dav/GfxException.h"
#include "WireClient.h"

// The process environment, passed to posix_spawn so the child sees values set here with setenv,
// such as TARNWICK_SOCKET_TIMEOUT.
extern char** environ;

namespace tarnwickd::testing {
namespace {

using namespace std::chrono_literals;

// Starts tarnwickd; its standard error goes to errorFile (empty: nowhere).
pid_t startProgram(const std::vector<std::string>& arguments, const std::string& errorFile = {}) {
    // posix_spawn needs mutable char pointers. program and copies own the strings, and they live
    // until posix_spawn returns inside this function.
    std::vector<char*> argv;
    std::string program = TARNWICKD_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output always goes to /dev/null. Standard error goes to errorFile, which is created
    // or truncated with mode 0600.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Returns -1 when posix_spawn reports an error.
    return result == 0 ? pid : -1;
}

// The exit code, or -1 when the program did not end within the limit (it is then killed).
int waitForExit(pid_t pid, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Checks every 20 ms without blocking. After the deadline the child is killed and reaped.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    // A child ended by a signal also gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProgram(const std::vector<std::string>& arguments) { return waitForExit(startProgram(arguments)); }

struct Outcome {
    int exitCode;
    std::string errors;  // standard error
};

Outcome runCapturing(const TempFolder& temp, const std::vector<std::string>& arguments) {
    // Every call writes stderr.txt again, truncating it, and reads it only after the program has
    // ended.
    const std::string errorFile = (temp.path() / "stderr.txt").string();
    const int code = waitForExit(startProgram(arguments, errorFile));
    std::ifstream file(errorFile);
    return {code, std::string(std::istreambuf_iterator<char>(file), {})};
}

// A served demo folder: tarnwickd serve on a free port, answering.
pid_t serveDemo(const std::filesystem::path& folder, unsigned short port) {
    // The folder is initialised with demo data first, and -1 is returned if that fails.
    if (runProgram({"init", folder.string(), "--demo"}) != 0) return -1;
    const pid_t server = startProgram({"serve", folder.string(), "--listen", "127.0.0.1:" + std::to_string(port)});
    // Tries up to 200 times. A login that throws, such as while nothing is listening yet, waits 50
    // ms before the next try. An answer that reports failure retries at once.
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            if (login(port, "admin", "admin").success()) return server;
        } catch (const GfxExceptionBase&) {
            std::this_thread::sleep_for(50ms);
        }
    }
    // The pid is returned even if no login ever succeeded. Callers only check that it is positive.
    return server;
}

// Binds a loopback socket to port 0 so the kernel picks a free port, reads that port back, and
// closes the socket. The port is free only at that moment.
unsigned short freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(ServerProgramTest, InitRefusesAFolderThatAlreadyHoldsADatabase) {
    TempFolder temp;
    const auto folder = (temp.path() / "data").string();
    EXPECT_EQ(runProgram({"init", folder, "--demo"}), 0);
    const auto size = std::filesystem::file_size(temp.path() / "data" / "tarnwick.db");
    // init without --demo on the same folder must exit 1 and leave the database size unchanged.
    EXPECT_EQ(runProgram({"init", folder}), 1);
    EXPECT_EQ(std::filesystem::file_size(temp.path() / "data" / "tarnwick.db"), size);
    EXPECT_EQ(runProgram({"--help"}), 0);
    // serve with no folder exits 2.
    EXPECT_EQ(runProgram({"serve"}), 2);
}

TEST(ServerProgramTest, OneServerPerDataFolderTheSecondIsToldWhoHoldsIt) {
    setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
    TempFolder temp;
    const auto folder = temp.path() / "data";
    const unsigned short port = freePort();
    const pid_t first = serveDemo(folder, port);
    ASSERT_GT(first, 0);
    // A file under files/.incoming stands in for an upload in progress. Starting a second server
    // must not remove it.
    std::filesystem::create_directories(folder / "files" / ".incoming");
    std::ofstream(folder / "files" / ".incoming" / ".incoming-upload") << "arriving";

    // Port 0 means the second server cannot fail on the port. Only the folder already being served
    // can stop it.
    const auto second = runCapturing(temp, {"serve", folder.string(), "--listen", "127.0.0.1:0"});
    EXPECT_EQ(second.exitCode, 1);
    // The error output must name the first server's process id.
    EXPECT_NE(second.errors.find("process " + std::to_string(first)), std::string::npos) << second.errors;
    // The first one's upload in progress is still there, and it still answers.
    EXPECT_TRUE(std::filesystem::exists(folder / "files" / ".incoming" / ".incoming-upload"));
    EXPECT_TRUE(login(port, "admin", "admin").success());

    // With the database gone, init could only be refused because the folder is being served.
    std::filesystem::remove(folder / "tarnwick.db");  // init would now go ahead, but not while served
    const auto init = runCapturing(temp, {"init", folder.string()});
    EXPECT_EQ(init.exitCode, 1);
    EXPECT_NE(init.errors.find("in use"), std::string::npos) << init.errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "tarnwick.db"));

    kill(first, SIGTERM);
    EXPECT_EQ(waitForExit(first), 0);
}

// One refusal case. {SERVED} in the arguments is replaced by a folder already set up with init,
// and an inMessage of {TAKEN} is replaced by the address in use.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // {DIR} is a fresh folder, {FILE} a file, {TAKEN} a port in use
    int exitCode;
    const char* inMessage;
};

class ServerProgramRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ServerProgramRefusals, ExitCodeAndMessageSayWhatIsWrong) {
    TempFolder temp;
    const std::string file = (temp.path() / "plain-file").string();
    std::ofstream(file) << "not a folder";
    // Listens on a free loopback port and keeps the socket open until the program has ended, so
    // that address is in use for the AddressInUse case.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(taken, 1);
    socklen_t length = sizeof address;
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string takenAddress = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const std::string served = (temp.path() / "served").string();
    ASSERT_EQ(runProgram({"init", served}), 0);

    std::vector<std::string> arguments;
    // Each argument is taken by value, so placeholders are replaced in the copy.
    for (std::string argument : GetParam().arguments) {
        if (argument == "{DIR}") argument = (temp.path() / "never-made").string();
        if (argument == "{FILE}") argument = file;
        if (argument == "{SERVED}") argument = served;
        if (argument == "{TAKEN}") argument = takenAddress;
        arguments.push_back(argument);
    }
    const auto outcome = runCapturing(temp, arguments);
    ::close(taken);
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode) << outcome.errors;
    std::string expected = GetParam().inMessage;
    if (expected == "{TAKEN}") expected = takenAddress;
    EXPECT_NE(outcome.errors.find(expected), std::string::npos) << outcome.errors;
    // No refusal may create the folder that {DIR} names.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "never-made"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerProgramRefusals,
    ::testing::Values(Refusal{"NoArguments", {}, 2, "a command is needed"},
                      Refusal{"ListenNotAnAddress", {"serve", "{SERVED}", "--listen", "garbage"}, 2, "HOST:PORT"},
                      Refusal{"ServeNeverInitialised", {"serve", "{DIR}"}, 1, "tarnwickd init"},
                      Refusal{"InitOnAFile", {"init", "{FILE}"}, 1, "is a file, not a folder"},
                      Refusal{"AddressInUse", {"serve", "{SERVED}", "--listen", "{TAKEN}"}, 1, "{TAKEN}"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(ServerProgramTest, ServesUntilSigtermThenExitsZeroAndLogsEachExchange) {
    setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
    TempFolder temp;
    const auto folder = temp.path() / "data";
    ASSERT_EQ(runProgram({"init", folder.string(), "--demo"}), 0);
    const unsigned short port = freePort();
    const pid_t server = startProgram({"serve", folder.string(), "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_GT(server, 0);

    bool answered = false;
    // Stops at the first successful login, or after 200 tries about 50 ms apart when the server is
    // not yet listening.
    for (int attempt = 0; attempt < 200 && !answered; ++attempt) {
        try {
            answered = login(port, "admin", "admin").success();
        } catch (const GfxExceptionBase&) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_TRUE(answered);
    kill(server, SIGTERM);
    EXPECT_EQ(waitForExit(server), 0);

    std::string logText;
    // Joins every file in the log folder. The admin login must show up as one logged exchange.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "log")) {
        std::ifstream file(entry.path());
        logText.append(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_NE(logText.find("BBS login user=admin success=true"), std::string::npos) << logText;
}

}  // namespace
}  // namespace tarnwickd::testing
