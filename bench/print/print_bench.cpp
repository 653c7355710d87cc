// TarnwickPrint end to end against tarnwickd on 127.0.0.1: the program as an agent or a
// script runs it, process start and sign-in included.
//
//   print_bench [--drawings 100] [--departments 5] [--bytes 1048576] [--repeat 3]
//               [--fixed-repeat 10] [--default-pauses]
//
// 1. The job: a plot command file of N drawings for D departments, registered by
//    TarnwickPrint, beside the floor of the registration benchmark: the same header, file
//    and detail rows inserted by the SQLite library in one transaction plus one copy of
//    each drawing.
// 2. The fixed cost: a one-drawing plot for one department (start, configuration,
//    sign-in, the plot, sign-out), beside a minimal client that starts and makes as many
//    loopback exchanges with tarnwickd as the run made; and TarnwickPrint --version for
//    the part that is process start and library loading alone.
//
// Without --default-pauses the batches are not spaced (TARNWICK_BATCH_PAUSE_MS=0) and the
// uploads pause 1 ms (FtpInterval), the shortest allowed; with it, 50 ms and 300 ms.
// The demo data gets two more departments (営業部, 総務部 on PLOTTER-A) for D up to 5.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "RegistrationFloor.h"
#include "support/DemoServer.h"
#include "twplatform/Process.h"
#include "twplatform/TemporaryFile.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int drawings = 100;
    int departments = 5;
    std::size_t bytes = 1u << 20;
    int repeat = 3;
    int fixedRepeat = 10;
    bool defaultPauses = false;
};

const std::vector<std::string> kDepartments = {"設計部", "製造部", "品質保証部", "営業部", "総務部"};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << problem
              << "\nusage: print_bench [--drawings N] [--departments D (1-5)] [--bytes B] [--repeat R]"
                 " [--fixed-repeat R] [--default-pauses]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    bench_arguments::read(
        argc, argv,
        {.flags = {{"--default-pauses", [&] { options.defaultPauses = true; }}},
         .values = {{"--drawings", [&](const std::string& v) { options.drawings = std::stoi(v); }},
                    {"--departments", [&](const std::string& v) { options.departments = std::stoi(v); }},
                    {"--bytes", [&](const std::string& v) { options.bytes = std::stoul(v); }},
                    {"--repeat", [&](const std::string& v) { options.repeat = std::stoi(v); }},
                    {"--fixed-repeat", [&](const std::string& v) { options.fixedRepeat = std::stoi(v); }}}},
        usage);
    if (options.departments < 1 || options.departments > 5 || options.drawings < 1 || options.repeat < 1 ||
        options.fixedRepeat < 1) {
        usage("value out of range");
    }
    return options;
}

void execute(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(database.c_str(), &db) == SQLITE_OK;
    char* error = nullptr;
    const bool done = opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    const std::string reason = error != nullptr ? error : "cannot open " + database.string();
    sqlite3_free(error);
    sqlite3_close(db);
    if (!done) throw std::runtime_error(reason);
}

// The two departments the demo data lacks, as the demo's own departments are made.
void addDepartments(const fs::path& dataFolder) {
    for (const char* name : {"営業部", "総務部"}) {
        execute(dataFolder / "tarnwick.db",
                std::string("INSERT INTO t_group (GroupID, Name, SmallPrinter, CopyNum, JobUnit, PrintSort, "
                            "WhiteSpaceL, WhiteSpaceR, OffsetX, OffsetY, HaihuFile, SizeStandard, Profile) VALUES ('") +
                    name + "', '" + name + "', 0, 1, 0, 0, 0, 0, 0, 0, '', '', '');"
                    "INSERT INTO m_group_printer (GroupID, PrinterID, PrintOrder) VALUES (last_insert_rowid(), 1, 1);");
    }
}

// A plot of `drawings` files of `bytes` each for the first `departments` departments.
struct PlotFolder {
    fs::path plan;
    std::vector<registration_test::Drawing> drawings;
};

PlotFolder writePlot(const fs::path& folder, int drawings, int departments, std::size_t bytes) {
    fs::create_directories(folder / "drawings");
    PlotFolder plot{folder / "plan.xml", {}};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Plot><PlotControl><PlotKind>K</PlotKind>"
                      "</PlotControl><DrawingList>";
    for (int i = 0; i < drawings; ++i) {
        const std::string name = "B-" + std::to_string(10000 + i) + ".tif";
        const fs::path path = folder / "drawings" / name;
        std::string content = "drawing " + name + "\n";
        content.resize(std::max(bytes, content.size()), static_cast<char>('a' + i % 26));
        std::ofstream(path, std::ios::binary) << content;
        plot.drawings.push_back({path, name, true});
        xml += "<Drawing><FileName>" + path.string() + "</FileName><SerialNo>" + std::to_string(i + 1) +
               "</SerialNo></Drawing>";
    }
    xml += "</DrawingList><OriginalDepartment>";
    for (int d = 0; d < departments; ++d) xml += "<OutputControl Name=\"" + kDepartments[d] + "\"/>";
    std::ofstream(plot.plan, std::ios::binary) << xml << "</OriginalDepartment></Plot>\n";
    return plot;
}

// One exchange as the server logged it: when it ended (seconds of the day) and what it was.
struct Exchange {
    double time = 0;
    std::string service;  // "BBS execsql"
};

// Every exchange in the server's log so far, in order.
std::vector<Exchange> exchangesLogged(const fs::path& dataFolder) {
    std::vector<Exchange> exchanges;
    for (const auto& entry : fs::directory_iterator(dataFolder / "log")) {
        std::ifstream log(entry.path());
        for (std::string line; std::getline(log, line);) {
            if (line.find(" success=") == std::string::npos) continue;
            std::istringstream words(line);
            std::string date, time, peer, provider, service;
            words >> date >> time >> peer >> provider >> service;
            int hours = 0, minutes = 0;
            double seconds = 0;
            std::sscanf(time.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds);
            exchanges.push_back({hours * 3600.0 + minutes * 60.0 + seconds, provider + " " + service});
        }
    }
    return exchanges;
}

// The exchanges logged after the first `before` ones.
std::vector<Exchange> since(std::size_t before, std::vector<Exchange> all) {
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())));
    return all;
}

std::map<std::string, long> byService(const std::vector<Exchange>& exchanges) {
    std::map<std::string, long> counts;
    for (const Exchange& exchange : exchanges) ++counts[exchange.service];
    return counts;
}

// Where a run's time went, from the server's side: up to the plot kind's counter (sign-in,
// server settings, the plot file model's checks), the registration after it, the
// sign-out; the rest of the run is before the first and after the last exchange.
void printPhases(const std::vector<Exchange>& run, double total) {
    const auto counter = std::find_if(run.begin(), run.end(),
                                      [](const Exchange& e) { return e.service == "BBS getprinttypecount"; });
    if (run.size() < 2 || counter == run.end()) return;
    const double first = run.front().time;
    const double last = run.back().time;
    const double beforeLogout = run[run.size() - 2].time;
    std::printf("    %-40s %8.3f s\n", "first exchange .. plot kind counter", counter->time - first);
    std::printf("    %-40s %8.3f s\n", "registration (counter .. last exchange)", beforeLogout - counter->time);
    std::printf("    %-40s %8.3f s\n", "sign-out", last - beforeLogout);
    std::printf("    %-40s %8.3f s\n", "outside the exchanges (start, clean-up)", total - (last - first));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds of wall time for one run of the program; throws unless it exits 0.
double timed(const fs::path& program, const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    const twplatform::ProcessOutcome outcome = twplatform::runProcess({program, arguments});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.started() || outcome.exit.code != 0) {
        throw std::runtime_error(program.filename().string() + " ended with " + std::to_string(outcome.exit.code));
    }
    return seconds;
}

std::vector<std::string> printArguments(const fs::path& plan) {
    return {"-S", "-U", "user1", "-P", "pass1", "-F", plan.string()};
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        const twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("tarnwick-print-bench-");
        const tarnwick_test::DemoServer server(addDepartments);
        const fs::path empty = folder.path() / "empty";
        if (twplatform::runProcess({TARNWICKD_PROGRAM, {"init", empty.string(), "--demo"}}).exit.code != 0) {
            throw std::runtime_error("tarnwickd init failed");
        }

        const fs::path user = folder.path() / "user";
        fs::create_directories(user);
        std::ofstream(user / "TarnwickClient.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kelvane><server name=\"127.0.0.1\" port=\""
            << server.port() << "\"/><Log Level=\"4\"/><ClientEnvConfig GetPaperSize=\"0\" FileTransfer=\"50\"/>"
            << (options.defaultPauses ? "" : "<FtpInterval value=\"1\"/>") << "</kelvane>\n";
        ::setenv("TARNWICK_USER_DIR", user.c_str(), 1);
        ::setenv("TARNWICK_DATA_HOME", (folder.path() / "data").c_str(), 1);
        if (!options.defaultPauses) ::setenv("TARNWICK_BATCH_PAUSE_MS", "0", 1);

        std::printf("TarnwickPrint, %s pauses (each run prints its job number)\n",
                    options.defaultPauses ? "default" : "shortest");
        std::fflush(stdout);
        std::vector<double> runs;
        std::vector<double> floors;
        std::vector<Exchange> jobExchanges;
        for (int r = 0; r < options.repeat; ++r) {
            const PlotFolder plot = writePlot(folder.path() / ("job-" + std::to_string(r)), options.drawings,
                                              options.departments, options.bytes);
            // The floor first: a clean run removes the drawings it sent.
            floors.push_back(
                registration_bench::floorSeconds(empty / "tarnwick.db", options.departments, plot.drawings));
            const std::size_t before = exchangesLogged(server.dataFolder()).size();
            runs.push_back(timed(TARNWICK_PRINT_PROGRAM, printArguments(plot.plan)));
            jobExchanges = since(before, exchangesLogged(server.dataFolder()));
        }
        std::printf("job: %d drawings x %d departments, %zu bytes each, median of %d\n", options.drawings,
                    options.departments, options.bytes, options.repeat);
        std::printf("  %-44s %8.3f s  (%zu exchanges)\n", "TarnwickPrint", median(runs), jobExchanges.size());
        std::printf("  %-44s %8.3f s\n", "floor: rows in one transaction + file copies", median(floors));
        std::printf("  %-44s %8.2f\n", "ratio", median(runs) / median(floors));
        std::printf("  the last run:\n");
        printPhases(jobExchanges, runs.back());
        for (const auto& [service, count] : byService(jobExchanges)) {
            std::printf("    %-28s %5ld\n", service.c_str(), count);
        }

        std::vector<double> fixedRuns;
        std::vector<double> versionRuns;
        std::vector<Exchange> fixedExchanges;
        for (int r = 0; r < options.fixedRepeat; ++r) {
            const PlotFolder plot = writePlot(folder.path() / ("fixed-" + std::to_string(r)), 1, 1, 1024);
            const std::size_t before = exchangesLogged(server.dataFolder()).size();
            fixedRuns.push_back(timed(TARNWICK_PRINT_PROGRAM, printArguments(plot.plan)));
            fixedExchanges = since(before, exchangesLogged(server.dataFolder()));
            versionRuns.push_back(timed(TARNWICK_PRINT_PROGRAM, {"--version"}));
        }
        const long exchanges = static_cast<long>(fixedExchanges.size());
        std::vector<double> floorRuns;
        for (int r = 0; r < options.fixedRepeat; ++r) {
            floorRuns.push_back(timed(MINIMAL_CLIENT_PROGRAM, {std::to_string(server.port()), std::to_string(exchanges)}));
        }
        std::printf("fixed cost: one drawing, one department, 1 KiB, median of %d\n", options.fixedRepeat);
        std::printf("  %-44s %8.4f s  (%ld exchanges)\n", "TarnwickPrint", median(fixedRuns), exchanges);
        std::printf("  %-44s %8.4f s\n", "TarnwickPrint --version (start, libraries)", median(versionRuns));
        std::printf("  %-44s %8.4f s\n", ("floor: minimal client, " + std::to_string(exchanges) + " exchanges").c_str(),
                    median(floorRuns));
        std::printf("  %-44s %8.2f\n", "ratio", median(fixedRuns) / median(floorRuns));
        std::printf("  the last run:\n");
        printPhases(fixedExchanges, fixedRuns.back());
        for (const auto& [service, count] : byService(fixedExchanges)) {
            std::printf("    %-28s %5ld\n", service.c_str(), count);
        }
    } catch (const std::exception& failure) {
        std::cerr << "print_bench: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
