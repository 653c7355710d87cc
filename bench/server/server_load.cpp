// Exchanges per second of item_list from client processes over loopback, beside
// the same query run on SQLite in as many processes.
//
//   server_load [--processes N] [--seconds S] [--all]
//
// --all lists the whole 1,000-row table per exchange instead of one department.

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchWire.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this process (the server: the clients are other processes), in seconds.
double processCpuSeconds() {
    // RUSAGE_SELF counts every thread of this process, but not the forked children.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A timeval of 2 s and 500000 µs gives 2.5.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Options {
    int processes = 4;
    double seconds = 3;
    bool all = false;
};

// The same text is the item_list board filter and the SQL WHERE clause, so both sides select the
// same rows: one department, or all 1,000.
std::string filterOf(const Options& options) {
    return options.all ? "DeleteFlag=0" : "GroupID='G0500' AND DeleteFlag=0";
}

using tarnwickd::bench::exchange;
using tarnwickd::bench::request;

// Signs in once per process, builds the request once and sends it again each time. A failed answer
// aborts the child, which then writes no count.
long long wireClient(unsigned short port, const Options& options) {
    const std::string session = tarnwickd::bench::signIn(port, "user1", "pass1");
    auto list = request("item_list", session);
    GfxNode* board = list->getChild("wps/request")->spawn("param-list")->spawn("board");
    board->setAttr("name", "group");
    board->setAttr("filter", filterOf(options));
    long long count = 0;
    // The loop ends at the deadline, but an exchange started just before it still finishes and
    // counts.
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    while (Clock::now() < end) {
        auto answer = exchange(port, *list);
        if (answer->getChild("wps/answer")->getAttrOr("success") != "true") std::abort();
        ++count;
    }
    return count;
}

long long directClient(const std::string& database, const Options& options) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = "SELECT * FROM t_group WHERE " + filterOf(options);
    long long count = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    while (Clock::now() < end) {
        sqlite3_stmt* statement = nullptr;
        // Prepared anew on each pass, so each counted query includes its own parse.
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::string sink;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                // Appending forces each column's text to be produced. NULL columns give a null
                // pointer and are skipped.
                if (text) sink += reinterpret_cast<const char*>(text);
            }
        }
        sqlite3_finalize(statement);
        ++count;
    }
    sqlite3_close(db);
    return count;
}

// Runs work in N processes that start together once go() is called; returns the total.
template <typename Work>
long long inProcesses(int processes, Work work, const std::function<void()>& beforeGo) {
    std::vector<std::pair<pid_t, int>> children;
    int go[2];
    if (pipe(go) != 0) std::abort();
    for (int i = 0; i < processes; ++i) {
        int result[2];
        // One result pipe per child, carrying that child's count as a single long long.
        if (pipe(result) != 0) std::abort();
        const pid_t pid = fork();
        if (pid == 0) {
            // The child drops its inherited write end. Otherwise it would hold the pipe open
            // itself and never see end of stream.
            close(go[1]);
            char start = 0;
            if (read(go[0], &start, 1) < 0) _exit(1);  // end of stream is the start signal
            const long long count = work();
            if (write(result[1], &count, sizeof count) != sizeof count) _exit(1);
            // _exit skips the exit handlers and static destructors copied from the parent.
            _exit(0);
        }
        // Once the parent has dropped its write end, a child that dies before writing gives end of
        // stream instead of a read that blocks forever.
        close(result[1]);
        children.emplace_back(pid, result[0]);
    }
    close(go[0]);
    // Runs after every fork and before the start signal. Here that is where the server is created,
    // so its threads exist only in the parent.
    beforeGo();
    close(go[1]);  // end of stream: every child starts
    long long total = 0;
    for (auto [pid, fd] : children) {
        long long count = 0;
        // A short read, as from an aborted child, adds nothing to the total.
        if (read(fd, &count, sizeof count) == sizeof count) total += count;
        close(fd);
        // Reaps the child, so no zombie is left behind.
        waitpid(pid, nullptr, 0);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An unknown argument, or a flag missing its value, prints the usage. --help exits with 0,
        // anything else with 2.
        if (argument == "--processes" && i + 1 < argc) options.processes = std::atoi(argv[++i]);
        else if (argument == "--seconds" && i + 1 < argc) options.seconds = std::atof(argv[++i]);
        else if (argument == "--all") options.all = true;
        else {
            std::cout << "Usage: server_load [--processes N] [--seconds S] [--all]\n";
            return argument == "--help" ? 0 : 2;
        }
    }
    char folderTemplate[] = "/tmp/tarnwickd-bench-XXXXXX";
    const std::filesystem::path temp = mkdtemp(folderTemplate);
    const auto root = temp / "data";
    tarnwickd::bench::makeBenchFolder(root);

    // The clients are forked before the server's threads exist; they wait for the port.
    unsigned short port = 0;
    // The parent writes the port once per child, and each child reads exactly one copy.
    int portPipe[2];
    if (pipe(portPipe) != 0) return 1;
    std::unique_ptr<tarnwickd::Server> server;
    double serverCpuStart = 0;
    const long long wire = inProcesses(
        options.processes,
        [&] {
            // The child blocks here until the server is up and its port has been written.
            if (read(portPipe[0], &port, sizeof port) != sizeof port) std::abort();
            return wireClient(port, options);
        },
        [&] {
            server = std::make_unique<tarnwickd::Server>(tarnwickd::config::DataFolder{root},
                                                         tarnwickd::ServeOptions{"127.0.0.1:0", false});
            server->start();
            // Taken after start, so the server's startup is left out of the CPU figure.
            serverCpuStart = processCpuSeconds();
            const unsigned short serverPort = server->port();
            for (int i = 0; i < options.processes; ++i) {
                if (write(portPipe[1], &serverPort, sizeof serverPort) != sizeof serverPort) std::abort();
            }
        });
    // Measured only after every child has reported, so the figure spans the whole wire phase.
    const double serverCpu = processCpuSeconds() - serverCpuStart;
    // The server is destroyed before the direct phase, so it cannot compete for the machine.
    server.reset();
    const long long direct = inProcesses(
        options.processes, [&] { return directClient((root / "tarnwick.db").string(), options); }, [] {});

    // For example, 12,000 exchanges in 3 s gives 4,000 per second.
    const double wirePerSecond = static_cast<double>(wire) / options.seconds;
    const double directPerSecond = static_cast<double>(direct) / options.seconds;
    // The processes run in parallel, so with 4 processes at 4,000 per second each client waits
    // 1000 × 4 / 4000 = 1 ms per exchange.
    const double wireMs = 1000.0 * options.processes / wirePerSecond;
    const double directMs = 1000.0 * options.processes / directPerSecond;
    std::printf("item_list (%s), %d processes, %.1f s, %u cores\n", options.all ? "1,000 rows" : "1 of 1,000 rows",
                options.processes, options.seconds, std::thread::hardware_concurrency());
    std::printf("  tarnwickd over loopback: %10.0f exchanges/s  %8.3f ms per exchange\n", wirePerSecond, wireMs);
    std::printf("  SQLite in-process:       %10.0f queries/s    %8.3f ms per query\n", directPerSecond, directMs);
    // The direct query does the same database work, so the difference is what the server adds to
    // each exchange.
    std::printf("  added by the server:     %8.3f ms per exchange\n", wireMs - directMs);
    // Less at the mercy of other load on the machine than the wall-clock figures.
    std::printf("  server CPU time:         %8.1f us per exchange\n", 1e6 * serverCpu / static_cast<double>(wire));
    // Removes the data folder along with its temporary parent.
    std::filesystem::remove_all(temp);
    return 0;
}
