// The listener without descriptors: it waits between attempts to accept instead of
// spinning, and serves again once descriptors are free. (The server runs in a child
// process, whose descriptors the test uses up.)

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "DemoServer.h"
#include "WireClient.h"
#include "dav/GfxException.h"
#include "support/Loopback.h"

namespace tarnwickd::testing {
namespace {

using namespace std::chrono_literals;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One byte through a pipe, to step parent and child in turn.
void signal(int fd) {
    const char byte = 'x';
    if (::write(fd, &byte, 1) != 1) std::abort();
}
void await(int fd) {
    char byte = 0;
    if (::read(fd, &byte, 1) != 1) std::abort();
}

TEST(ListenerTest, WithoutDescriptorsItPausesBetweenAttemptsAndServesOnceTheyAreBack) {
    setenv("TARNWICK_SOCKET_TIMEOUT", "30", 1);
    DemoDataFolder data;
    const int port = tarnwick_test::freeLoopbackPort();
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        {
            Server server(data.folder(), ServeOptions{"127.0.0.1:" + std::to_string(port), false});
            server.start();
            std::vector<int> hogs;  // every descriptor left, so that accepting fails
            for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) hogs.push_back(fd);
            signal(toParent[1]);
            await(toChild[0]);  // a client is waiting to be accepted
            const double before = cpuSeconds();
            std::this_thread::sleep_for(1s);
            code = cpuSeconds() - before < 0.3 ? 0 : 3;  // spinning would take about a second
            for (const int fd : hogs) ::close(fd);
            await(toChild[0]);  // the client was served
            server.stop();
            server.wait();
        }
        ::_exit(code);
    }
    await(toParent[0]);
    auto served = std::async(std::launch::async, [&] { return login(static_cast<unsigned short>(port), "admin", "admin"); });
    std::this_thread::sleep_for(200ms);  // the connection reaches the listener's queue
    signal(toChild[1]);
    EXPECT_TRUE(served.get().success());
    signal(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the listener kept a core busy while it could not accept";
    for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
}  // namespace tarnwickd::testing
