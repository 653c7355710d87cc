// The detail history list of one registered job (N drawings x D departments), written
// by CHistoryController through tarnwickd on 127.0.0.1, beside its floor: the same
// rows read from the server's database by the SQLite library in one joined query and
// written as the same CSV lines. Each run/floor pair is measured back to back; the
// exchanges of one run are counted through a relay.
//
//   job_history_bench [--drawings N[,N...]] [--departments D (1-3)] [--repeat R]

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "dav/GfxEncoding.h"
#include "jobcore/CHistoryController.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"
#include "support/RegistrationTestSupport.h"
#include "support/WireRelay.h"
#include "twplatform/TemporaryFile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    // Default sizes are 100 and 1,000 drawings, each measured in turn.
    std::vector<int> drawings{100, 1000};
    int departments = 3;
    int repeat = 5;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << problem << "\nusage: job_history_bench [--drawings N[,N...]] [--departments D (1-3)] [--repeat R]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    bench_arguments::read(
        argc, argv,
        {.flags = {},
         .values = {{"--drawings", [&](const std::string& v) { options.drawings = bench_arguments::counts(v); }},
                    {"--departments", [&](const std::string& v) { options.departments = std::stoi(v); }},
                    {"--repeat", [&](const std::string& v) { options.repeat = std::stoi(v); }}}},
        usage);
    // Ranges are checked only after all arguments are read, so the last value given for an option
    // is the one checked.
    if (options.departments < 1 || options.departments > 3 || options.repeat < 1) usage("value out of range");
    return options;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle value; with four values, index 2 is the third
    // smallest. `repeat` is at least 1, so the vector is never empty.
    return values[values.size() / 2];
}

// The whole detail list through the controller, as tarnwick-job history --details writes it.
double historyRun(registration_test::DemoSession& session, const std::string& jobNumber, const std::string& csv) {
    CHistoryController history;
    // Passing the session's request makes the controller use the connection passed in. That is the
    // direct session for timing, or the relayed one for counting exchanges.
    history.putRequest(&session.request());
    // Timing starts after the controller is built, so only file setup, the detail listing and
    // closing are measured.
    const auto start = Clock::now();
    history.InitCsvFile(csv, false);
    history.WriteCsvForDetail(jobNumber);
    history.CloseCsvFile();
    return seconds(start);
}

// The same list from one query of the database, written the same way.
double floorRun(const std::filesystem::path& database, const std::string& jobNumber, const std::string& csv) {
    // The floor's time includes opening the database, the query, the text conversion and the file
    // write, matching what the controller run also has to do.
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open the database");
    }
    const char* sql =
        "select h.OrderStatus, h.ScheduleTime, d.Status, f.PlanID, g.GroupID, p.PrinterID, d.TotalCopies, "
        "d.OutputSize from t_header h join t_detail d on d.HeaderID = h.ObjectID and d.DeleteFlag = 0 "
        "join t_file f on f.ObjectID = d.FileID left join t_group g on g.ObjectID = h.GroupID "
        "left join t_printer p on p.ObjectID = d.PrinterID where h.HeaderID = ?1 and h.DeleteFlag = 0 "
        "order by h.ObjectID, d.ObjectID";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, jobNumber.c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    const auto column = [&](int i) {
        const auto* value = sqlite3_column_text(statement, i);
        // A null column becomes an empty field instead of a null pointer handed to std::string.
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The first, second and fourth fields are fixed text and the job number is inserted
        // directly, so only columns 1 to 7 come from the query.
        text += "－, 未出力, " + jobNumber + ", －, " + column(2) + ", " + column(3) + ", " + column(4) + ", " +
                column(5) + ", " + column(6) + ", " + column(7) + ", " + column(1) + "\n";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The whole text is converted and written in one go, in CP932, so the floor writes the same
    // bytes and does the same conversion work as the controller run.
    const std::string bytes = dav::utf8ToCp932(text);
    std::FILE* file = std::fopen(csv.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + csv);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return seconds(start);
}

std::vector<registration_test::Department> departments(int count) {
    const std::vector<registration_test::Department> all{registration_test::kDesign, registration_test::kManufacturing,
                                                         registration_test::kQuality};
    // `count` is 1 to 3 after `parse`, so the range stays within `all`.
    return {all.begin(), all.begin() + count};
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    ::setenv("TARNWICK_BATCH_PAUSE_MS", "0", 1);
    tarnwick_test::useTemporaryClientHome();
    try {
        tarnwick_test::DemoServer server;
        // The relay forwards to the server and records requests. Only `relayed` goes through it,
        // so the timed runs avoid the relay's overhead.
        registration_test::WireRelay relay(server.port());
        registration_test::DemoSession session(server.port(), "user1", "pass1");
        registration_test::DemoSession relayed(relay.port(), "user1", "pass1");
        const twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("job-history-bench-");
        const std::string csv = (folder.path() / "history.csv").string();
        std::printf("departments %d, median of %d\n", options.departments, options.repeat);
        std::printf("%9s %8s %9s %10s %7s %10s %13s\n", "drawings", "details", "run (ms)", "floor (ms)", "ratio",
                    "exchanges", "µs per detail");
        for (const int drawings : options.drawings) {
            // A prefix per size keeps drawing names distinct between the sizes measured in one
            // process.
            const registration_test::DrawingFiles files(drawings, 64, std::to_string(drawings) + "-");
            const int counter = session.nextCounter();
            auto controller = registration_test::preparedController(
                session, registration_test::buildMatrix(departments(options.departments), files.drawings()), counter);
            std::string jobNumber;
            if (controller->EntryPlotDataToDB(nullptr, &jobNumber, nullptr) != 0) {
                throw std::runtime_error(std::string("registration failed: ") + controller->GetErrMsg());
            }
            // One untimed run through the relay gives the exchange count of a single history
            // listing.
            relay.clearRecord();
            historyRun(relayed, jobNumber, csv);
            const std::size_t exchanges = relay.requestCount();
            std::vector<double> runs;
            std::vector<double> floors;
            std::vector<double> ratios;
            // Each run is followed at once by its floor, and the ratio is taken per pair. The
            // printed ratio is therefore the median of those ratios, not the ratio of the two
            // medians.
            for (int r = 0; r < options.repeat; ++r) {
                runs.push_back(historyRun(session, jobNumber, csv));
                floors.push_back(floorRun(server.dataFolder() / "tarnwick.db", jobNumber, csv));
                ratios.push_back(runs.back() / floors.back());
            }
            // For example, 1,000 drawings across 3 departments gives 3,000 details. A median run
            // of 0.45 s then prints 450.0 ms and 150.0 µs per detail.
            const int details = drawings * options.departments;
            std::printf("%9d %8d %9.1f %10.2f %7.1f %10zu %13.1f\n", drawings, details, 1000 * median(runs),
                        1000 * median(floors), median(ratios), exchanges, 1e6 * median(runs) / details);
            // Flushing after each size shows its row as soon as it is measured.
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::cerr << "job_history_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
