// Registration end to end: a job of N drawings x D departments registered by
// CSignController::EntryPlotDataToDB through tarnwickd on 127.0.0.1 (uploads included),
// beside the floor of the same rows in one SQLite transaction plus one copy of each
// file. Prints one row per drawing count, then how the server runs the look-ups.
//
//   registration_bench [--drawings 10,100,1000] [--departments 5] [--bytes 1048576]
//                      [--repeat 3] [--transfer-num 50] [--default-pauses] [--no-uploads]
//
// --no-uploads registers the drawings as files the server has already (nothing is sent,
// the floor copies nothing): the database part alone.
// Columns: medians of the run's and the floor's wall time; the median and the lowest of
// the run/floor ratios, each pair measured back to back (the machine's load moves both);
// the ratio of CPU time (client and server together against the floor); exchanges with
// the server for the whole job and per drawing; run time per department and drawing.
//
// Without --default-pauses the batches are not spaced (TARNWICK_BATCH_PAUSE_MS=0) and the
// uploads pause 1 ms, the shortest interval allowed; with it, 50 ms and 300 ms. The
// column "pauses" is the least those pauses take (uploads x interval) and "less pauses"
// the ratio of the run without them.
// Before the run and before the floor the written files are flushed to disk (not timed),
// so that neither pays for the other's writeback: both write into the page cache.

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "RegistrationFloor.h"
#include "support/RegistrationTestSupport.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"
#include "twplatform/Process.h"

namespace {

using registration_test::Department;

struct Options {
    std::vector<int> drawings{10, 100, 1000};
    int departments = 5;
    std::size_t bytes = 1u << 20;
    int repeat = 3;
    int transferNum = 50;
    bool defaultPauses = false;
    bool uploads = true;
};

[[noreturn]] void usage(const char* problem) {
    std::cerr << problem << "\nusage: registration_bench [--drawings N[,N...]] [--departments D (1-5)] [--bytes B]"
                            " [--repeat R] [--transfer-num T] [--default-pauses] [--no-uploads]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    bench_arguments::read(
        argc, argv,
        {.flags = {{"--default-pauses", [&] { options.defaultPauses = true; }},
                   {"--no-uploads", [&] { options.uploads = false; }},
                   {"--help", [] { usage(""); }}},
         .values = {{"--drawings", [&](const std::string& v) { options.drawings = bench_arguments::counts(v); }},
                    {"--departments", [&](const std::string& v) { options.departments = std::stoi(v); }},
                    {"--bytes", [&](const std::string& v) { options.bytes = std::stoul(v); }},
                    {"--repeat", [&](const std::string& v) { options.repeat = std::stoi(v); }},
                    {"--transfer-num", [&](const std::string& v) { options.transferNum = std::stoi(v); }}}},
        [](const std::string& problem) { usage(problem.c_str()); });
    if (options.departments < 1 || options.departments > 5 || options.repeat < 1) usage("value out of range");
    return options;
}

std::vector<Department> departments(int count) {
    const std::vector<Department> all{registration_test::kDesign, registration_test::kManufacturing,
                                      registration_test::kQuality, {"営業部", 4, 1, -1, "", 1},
                                      {"総務部", 5, 2, -1, "", 1}};
    return {all.begin(), all.begin() + count};
}

// Exchanges the server has logged so far (one line per exchange).
long exchangesLogged(const std::filesystem::path& dataFolder) {
    long lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder / "log")) {
        std::ifstream log(entry.path());
        for (std::string line; std::getline(log, line);) lines += line.find(" success=") != std::string::npos;
    }
    return lines;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds (user and system) this process has used so far.
double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds used so far by the child named `name` (the server this program started).
double childCpuSeconds(const std::string& name) {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (line.substr(open + 1, close - open - 1) != name) continue;
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> values;
        for (std::string value; fields >> value;) values.push_back(value);
        // state ppid ... utime is field 14 and stime 15 of the whole line (11 and 12 here).
        if (values.size() < 13 || std::stol(values[1]) != ::getpid()) continue;
        return static_cast<double>(std::stol(values[11]) + std::stol(values[12])) / static_cast<double>(ticks);
    }
    return 0;
}

struct Measured {
    double run = 0;    // wall seconds, median
    double floor = 0;  // wall seconds, median
    double ratio = 0;  // median of run / floor, each pair measured back to back
    double best = 0;   // lowest run / floor
    double cpuRatio = 0;  // CPU of client and server over the floor's CPU, medians
    double pauses = 0;    // seconds the uploads' pauses take at least
    double ratioLessPauses = 0;  // median of (run - pauses) / floor
    double clientCpu = 0;  // CPU seconds of the registering program, median
    double serverCpu = 0;  // CPU seconds of tarnwickd, median
    long exchanges = 0;
};

Measured measure(const Options& options, int drawings, const tarnwick_test::DemoServer& server,
                 registration_test::DemoSession& session, const std::filesystem::path& emptyDatabase) {
    std::string prefix = std::to_string(drawings);
    prefix += '-';
    const registration_test::DrawingFiles files(drawings, options.bytes, prefix);
    // Without uploads the drawings count as on the server already: the database part alone.
    std::vector<registration_test::Drawing> drawingList = files.drawings();
    for (auto& drawing : drawingList) drawing.local = options.uploads;
    std::vector<double> runs;
    std::vector<double> floors;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> lessPauses;
    std::vector<double> clientCpu;
    std::vector<double> serverCpu;
    Measured result;
    const int uploads = options.uploads ? drawings : 0;  // one per local file
    result.pauses = uploads * (options.defaultPauses ? 0.300 : 0.001);
    for (int r = 0; r < options.repeat; ++r) {
        auto controller = registration_test::preparedController(
            session, registration_test::buildMatrix(departments(options.departments), drawingList),
            session.nextCounter(), options.transferNum);
        if (options.defaultPauses) controller->SetFtpInterval(300);
        ::sync();
        const long before = exchangesLogged(server.dataFolder());
        std::string jobNumber;
        const double clientBefore = ownCpuSeconds();
        const double serverBefore = childCpuSeconds("tarnwickd");
        const auto start = std::chrono::steady_clock::now();
        const int outcome = controller->EntryPlotDataToDB(nullptr, &jobNumber, nullptr);
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        clientCpu.push_back(ownCpuSeconds() - clientBefore);
        serverCpu.push_back(childCpuSeconds("tarnwickd") - serverBefore);
        const double runCpu = clientCpu.back() + serverCpu.back();
        if (outcome != 0) throw std::runtime_error(std::string("registration failed: ") + controller->GetErrMsg());
        result.exchanges = exchangesLogged(server.dataFolder()) - before;
        ::sync();
        const double floorCpuBefore = ownCpuSeconds();
        floors.push_back(registration_bench::floorSeconds(emptyDatabase, options.departments, drawingList));
        const double floorCpu = ownCpuSeconds() - floorCpuBefore;
        ratios.push_back(runs.back() / floors.back());
        lessPauses.push_back((runs.back() - result.pauses) / floors.back());
        cpuRatios.push_back(runCpu / std::max(floorCpu, 1e-3));
    }
    result.run = median(runs);
    result.floor = median(floors);
    result.ratio = median(ratios);
    result.best = *std::min_element(ratios.begin(), ratios.end());
    result.cpuRatio = median(cpuRatios);
    result.ratioLessPauses = median(lessPauses);
    result.clientCpu = median(clientCpu);
    result.serverCpu = median(serverCpu);
    return result;
}

// How SQLite runs the three look-ups, in the form the server's dialect gives them.
void explainLookUps(const std::filesystem::path& dataFolder) {
    const char* const lookUps[] = {
        "select ObjectID, EntryTime, '1' as HeaderEntryIndex, HaihuFile from t_header where OwnerID = 2 and ModifyID "
        "= 1 and DeleteFlag = 0 and HeaderID IS NULL and OrderStatus = -1 and ServerStatus = -1 and WorkFileDelete = 0 "
        "and GroupID = 2 and GroupName = 'x' and PrintAtOnce = 1 and OutputOption = 0 and FileNum = 2 and PrintType = "
        "'K' and EntryTime = 'x' order by EntryTime DESC ,objectID DESC LIMIT 1",
        "select ObjectID, '3' as FileIndexNo from t_file where OwnerID = 2 and ModifyID = 1 and DeleteFlag = 0 and "
        "PlanID = 'x' and OriginalSize IS NULL and FileWidth = 0 and FileLength = 0 and InputType = 0 and DataSource = "
        "'x' and WorkFile IS NULL and FileStatus = 1 and (ObjectID not Between 0 AND 1234) order by ModifyTime DESC "
        ",objectID DESC LIMIT 1",
        "select ObjectID, FileID, HeaderID, '4' as DetailIndexNo, '1' as FileIndexNo from t_detail where OwnerID = 2 "
        "and ModifyID = 1 and DeleteFlag = 0 and HeaderID = 812 and FileID = 900 and Status = 1 and PrinterID = 1 and "
        "TotalCopies = 3 and WhiteSpaceL = 0 and WhiteSpaceR = 0 and OffsetX = 0 and OffsetY = 0 order by ModifyTime "
        "DESC ,objectID DESC LIMIT 1",
    };
    sqlite3* db = nullptr;
    sqlite3_open_v2((dataFolder / "tarnwick.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const char* lookUp : lookUps) {
        const std::string sql = std::string("EXPLAIN QUERY PLAN ") + lookUp;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) continue;
        std::cout << "  " << std::string(lookUp).substr(0, std::string(lookUp).find(" where")) << ":";
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::cout << " [" << reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)) << "]";
        }
        std::cout << "\n";
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (!options.defaultPauses) ::setenv("TARNWICK_BATCH_PAUSE_MS", "0", 1);
    tarnwick_test::useTemporaryClientHome();
    try {
        tarnwick_test::DemoServer server;
        const auto empty = std::filesystem::temp_directory_path() / ("tarnwick-empty-" + std::to_string(::getpid()));
        const auto init = twplatform::runProcess({TARNWICKD_PROGRAM, {"init", empty.string(), "--demo"}});
        if (!init.started() || init.exit.code != 0) throw std::runtime_error("tarnwickd init failed");
        registration_test::DemoSession session(server.port(), "user1", "pass1");

        std::printf("departments %d, %zu bytes per drawing, file transfer count %d, %s pauses, median of %d\n",
                    options.departments, options.bytes, options.transferNum,
                    options.defaultPauses ? "default" : "shortest", options.repeat);
        std::printf("%9s %9s %10s %7s %7s %7s %11s %11s %10s %12s %12s %11s %12s\n", "drawings", "run (s)",
                    "floor (s)", "ratio", "best", "cpu", "client cpu", "server cpu", "exchanges", "per drawing",
                    "ms per cell", "pauses (s)", "less pauses");
        for (const int drawings : options.drawings) {
            const Measured m = measure(options, drawings, server, session, empty / "tarnwick.db");
            const double cells = static_cast<double>(drawings) * options.departments;
            std::printf("%9d %9.3f %10.3f %7.2f %7.2f %7.2f %11.3f %11.3f %10ld %12.2f %12.3f %11.3f %12.2f\n",
                        drawings, m.run, m.floor, m.ratio, m.best, m.cpuRatio, m.clientCpu, m.serverCpu, m.exchanges,
                        static_cast<double>(m.exchanges) / drawings, 1000.0 * m.run / cells, m.pauses,
                        m.ratioLessPauses);
            std::fflush(stdout);
        }
        std::printf("look-ups as SQLite runs them:\n");
        explainLookUps(server.dataFolder());
        std::filesystem::remove_all(empty);
    } catch (const std::exception& failure) {
        std::cerr << "registration_bench: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
