// The tarnwickd program itself: init, serve, stop on SIGTERM.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "TempFolder.h"
#include "dav/GfxException.h"
#include "WireClient.h"

extern char** environ;

namespace tarnwickd::testing {
namespace {

using namespace std::chrono_literals;

pid_t startProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = TARNWICKD_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// The exit code, or -1 when the program did not end within the limit (it is then killed).
int waitForExit(pid_t pid, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProgram(const std::vector<std::string>& arguments) { return waitForExit(startProgram(arguments)); }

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
    EXPECT_EQ(runProgram({"init", folder}), 1);
    EXPECT_EQ(std::filesystem::file_size(temp.path() / "data" / "tarnwick.db"), size);
    EXPECT_EQ(runProgram({"--help"}), 0);
    EXPECT_EQ(runProgram({"serve"}), 2);
}

TEST(ServerProgramTest, ServesUntilSigtermThenExitsZeroAndLogsEachExchange) {
    setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
    TempFolder temp;
    const auto folder = temp.path() / "data";
    ASSERT_EQ(runProgram({"init", folder.string(), "--demo"}), 0);
    const unsigned short port = freePort();
    const pid_t server = startProgram({"serve", folder.string(), "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_GT(server, 0);

    bool answered = false;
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
    for (const auto& entry : std::filesystem::directory_iterator(folder / "log")) {
        std::ifstream file(entry.path());
        logText.append(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_NE(logText.find("BBS login user=admin success=true"), std::string::npos) << logText;
}

}  // namespace
}  // namespace tarnwickd::testing
