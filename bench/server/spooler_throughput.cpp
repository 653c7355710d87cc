// The spooler's folder backend against a shell loop copying the same files, and the
// spooler's processor time while nothing waits.
//
//   spooler_throughput [--details 1000] [--idle-seconds 30] [--drawing FILE] [--keep]
//
// A demo data folder in $TMPDIR gets one registered job of N single-copy details on
// PLOTTER-A, each with a drawing file of its own (copies of FILE, by default the sample
// A-1001.tif) in files/; PLOTTER-A is an archive folder, so a detail counts printed once
// placed. The spooler runs in this process; the time is from its start to the last
// detail 印刷完了. Then `for f in ...; do cp "$f" DEST/; done` copies the same files, and
// `cp SRC/* DEST/` for reference. Last the spooler idles, nothing waiting, and the
// process's processor time over that span is read.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "config/ServerConfig.h"
#include "db/Database.h"
#include "db/Sqlite.h"
#include "db/Transaction.h"
#include "setup/DataFolderSetup.h"
#include "spooler/Spooler.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Defaults used when a flag is absent; the drawing defaults to the sample drawing the build names.
struct Options {
    int details = 1000;
    int idleSeconds = 30;
    fs::path drawing = TARNWICK_SAMPLE_DRAWING;
    bool keep = false;
};

// Exit status 2 marks a command-line error, distinct from the 1 returned when a run fails.
[[noreturn]] void usage() {
    std::cerr << "usage: spooler_throughput [--details N] [--idle-seconds S] [--drawing FILE] [--keep]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A flag that needs a value but comes last, or any unknown argument, falls through to
        // usage.
        const bool hasValue = i + 1 < argc;
        if (argument == "--details" && hasValue) {
            // atoi returns 0 for non-numeric text, so "--details x" is rejected by the range check
            // below.
            options.details = std::atoi(argv[++i]);
        } else if (argument == "--idle-seconds" && hasValue) {
            options.idleSeconds = std::atoi(argv[++i]);
        } else if (argument == "--drawing" && hasValue) {
            options.drawing = argv[++i];
        } else if (argument == "--keep") {
            options.keep = true;
        } else {
            usage();
        }
    }
    // At least one detail is required, while an idle span of 0 seconds is accepted.
    if (options.details < 1 || options.idleSeconds < 0) usage();
    return options;
}

// User plus system time of the whole process, so spooler threads in this process are included.
// E.g. 1 s 600000 µs user and 0 s 500000 µs system give 1 + 1.1 = 2.1 s.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time on the steady clock, which system clock changes cannot shift.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One registered header (job K0001 for 設計部) with `count` waiting details on PLOTTER-A.
void registerJob(const tarnwickd::config::DataFolder& folder, const fs::path& sources, int count) {
    // Opens its own Database on the data folder's file, separate from the one main hands to the
    // spooler.
    tarnwickd::db::Database database(folder.databaseFile().string());
    auto connection = database.acquire();
    // One writing transaction, so the header, files and details become visible together at commit.
    tarnwickd::db::Transaction transaction(database, *connection, tarnwickd::db::Transaction::Kind::Writing);
    connection->exec(
        "INSERT INTO t_header (OwnerID, ModifyID, DeleteFlag, HeaderID, EntryTime, ServerStatus, GroupID, GroupName, "
        "PrintAtOnce, ScheduleTime, FileNum, PrintType, JobUnit, HaihuFile) VALUES (2, 1, 0, 'K0001', getdate(), 1, 1, "
        "'設計部', 1, getdate(), " + std::to_string(count) + ", 'K', 0, '')");
    // The header's row id is bound into every detail.
    const long long header = connection->lastInsertRowid();
    // Both statements are prepared once and reused: bind, step, reset for each detail.
    auto file = connection->prepare(
        "INSERT INTO t_file (OwnerID, ModifyID, DeleteFlag, PlanID, ZumenNo, FileWidth, FileLength, InputType, "
        "DataSource, FileStatus) VALUES (2, 1, 0, ?, '', 0, 0, 0, ?, 1)");
    auto detail = connection->prepare(
        "INSERT INTO t_detail (OwnerID, ModifyID, DeleteFlag, HeaderID, FileID, PrintUser, PrintGroup, Status, OutputType, "
        "PrinterID, Copies, TotalCopies, RecvUserID, RecvTime, WhiteSpaceL, WhiteSpaceR, OffsetX, OffsetY, SendFlag, "
        "IsSoufuFile, RestartPoint, EntryNo, SortUnit) VALUES (2, 1, 0, ?, ?, 'user1', '製造部', 6, 0, 1, 1, 1, 2, "
        "getdate(), 0, 0, 0, 0, 0, 0, 0, ?, 0)");
    for (int i = 0; i < count; ++i) {
        // Source names are D<i> plus the sample drawing's extension, e.g. D0.tif and D1.tif for a
        // .tif sample.
        const fs::path source = sources / ("D" + std::to_string(i) + fs::path(TARNWICK_SAMPLE_DRAWING).extension().string());
        file.bind(1, source.filename().string());
        file.bind(2, source.string());
        file.step();
        file.reset();
        detail.bind(1, header);
        // Read right after the t_file insert, so it is that file's row id; no other insert may
        // come between.
        detail.bind(2, connection->lastInsertRowid());
        // EntryNo counts from 1.
        detail.bind(3, static_cast<long long>(i) + 1);
        detail.step();
        detail.reset();
    }
    transaction.commit();
}

// Details printed (3) and failed (-1) so far.
std::pair<long long, long long> printedAndFailed(tarnwickd::db::Database& database) {
    auto connection = database.acquire();
    auto statement = connection->prepare(
        "SELECT count(CASE WHEN Status = 3 THEN 1 END), count(CASE WHEN Status = -1 THEN 1 END) FROM t_detail");
    statement.step();
    return {statement.columnInt(0), statement.columnInt(1)};
}

double timeShell(const std::string& command) {
    const auto start = Clock::now();
    // A non-zero status is reported, but the elapsed time is still returned and printed.
    if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
    return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    char pattern[] = "/tmp/tarnwick-spooler-bench-XXXXXX";
    // mkdtemp replaces the X's in the buffer and creates the directory; null means it could not.
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const fs::path root = made;
    const tarnwickd::config::DataFolder folder{root / "data"};
    tarnwickd::setup::InitOptions init;
    // A demo setup provides the configuration and devices, including PLOTTER-A, that the run
    // relies on.
    init.demo = true;
    tarnwickd::setup::initializeDataFolder(folder.root, init);

    const fs::path sources = folder.filesFolder() / "bench";
    fs::create_directories(sources);
    for (int i = 0; i < options.details; ++i) {
        fs::copy_file(options.drawing, sources / ("D" + std::to_string(i) + options.drawing.extension().string()));
    }
    // The job is registered before the spooler starts, so every detail is already waiting when
    // timing begins.
    registerJob(folder, sources, options.details);

    auto config = tarnwickd::config::loadServerConfig(folder.configFile());
    for (auto& device : config.spooler.devices) {
        // Archive is set only in the loaded configuration in memory, not in the configuration
        // file.
        if (device.printer == "PLOTTER-A") device.archive = true;
    }
    const fs::path hot = config.spooler.findDevice("PLOTTER-A")->folder;
    tarnwickd::db::Database database(folder.databaseFile().string());
    tarnwickd::spooler::Spooler spooler(database, config, folder);

    // Processor time is sampled before start, so spooler setup on start counts toward the spooled
    // figure.
    const double cpuBefore = processorSeconds();
    const auto start = Clock::now();
    // The start callback ignores its messages.
    spooler.start([](const std::string&) {});
    for (;;) {
        // Polls the database every 2 ms. The main thread's polling is part of the process time
        // measured.
        const auto [printed, failed] = printedAndFailed(database);
        // Any detail in error ends the run with status 1 and keeps the data folder for inspection.
        if (failed > 0) {
            std::cerr << failed << " detail(s) went to エラー; data folder kept: " << root << "\n";
            spooler.stop();
            return 1;
        }
        // Timing stops at the first poll where every detail counts as printed, so it can run up to
        // one poll interval long.
        if (printed >= options.details) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double spooled = secondsSince(start);
    const double spooledCpu = processorSeconds() - cpuBefore;

    const fs::path loopTarget = root / "loop";
    const fs::path cpTarget = root / "cp";
    fs::create_directories(loopTarget);
    fs::create_directories(cpTarget);
    // Starts one cp per file; the shell expands the glob, and the paths are single-quoted.
    const double loop = timeShell("for f in '" + sources.string() + "'/*; do cp \"$f\" '" + loopTarget.string() + "'/; done");
    // One cp for all files, as a reference for pure copy cost.
    const double copy = timeShell("cp '" + sources.string() + "'/* '" + cpTarget.string() + "'/");

    const double idleBefore = processorSeconds();
    // The spooler is still running here with nothing waiting, so this measures its idle cost.
    std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
    const double idleCpu = processorSeconds() - idleBefore;
    spooler.stop();

    // Counts entries in the hot folder after stop; the number is printed as it is.
    const auto placed = std::distance(fs::directory_iterator(hot), fs::directory_iterator());
    std::printf("details: %d single-copy, drawing %s (%llu bytes); %ld files placed (drawing + ticket each)\n",
                options.details, options.drawing.filename().c_str(),
                static_cast<unsigned long long>(fs::file_size(options.drawing)), static_cast<long>(placed));
    std::printf("spooler, archive hot folder:  %.3f s  (%.3f ms per detail, process cpu %.3f s)\n", spooled,
                1000.0 * spooled / options.details, spooledCpu);
    std::printf("shell loop of cp:             %.3f s  -> spooler / loop = %.2f\n", loop, spooled / loop);
    std::printf("one cp of all files:          %.3f s  -> spooler / cp = %.2f\n", copy, spooled / copy);
    std::printf("idle %d s, nothing waiting:   process cpu %.1f ms (%.3f %% of one core)\n", options.idleSeconds,
                1000.0 * idleCpu, 100.0 * idleCpu / options.idleSeconds);
    // Without --keep, the whole temporary tree is removed: data folder, sources and both copy
    // targets.
    if (!options.keep) fs::remove_all(root);
    return 0;
}
