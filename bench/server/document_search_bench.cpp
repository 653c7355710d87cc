// The two drawing searches over 100,000 entries and 100,000 files (see
// DocumentSearchData.h), each beside the standard tool doing the same work:
//   searchquillonfile (30 rows, one key each, as the client batches a CSV) over
//     loopback and in-process (request parsed, answered, written: no socket),
//     beside the SQLite library running the indexed query of the same condition
//     (prepared once, one step loop per key, every column read);
//   searchwindowsfile (one walk with 1 or 30 keys, sub-folders) beside `find` with
//     the same name patterns (-iname, one -o per key; its process start included).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "BenchWire.h"
#include "DocumentSearchData.h"
#include "Server.h"
#include "dav/GfxFrame.h"
#include "log/ExchangeLog.h"
#include "services/Dispatcher.h"
#include "services/ServerState.h"
#include "twplatform/Process.h"
#include "wire/Message.h"

namespace {

namespace fs = std::filesystem;
using tarnwickd::bench::drawingName;
using tarnwickd::bench::entryNumber;
using tarnwickd::bench::kSearchEntries;

// The folders, made once for the program (the tree when a folder search first
// needs it) and removed at its end.
struct BenchFolders {
    // Holds both root and tree, so the destructor's single remove_all clears everything the
    // program made.
    fs::path temp;
    fs::path root;
    fs::path tree;
    // The 100,000-file tree is made only when drawingTree is first called, so runs limited to
    // entry searches never pay for it.
    bool treeMade = false;
    BenchFolders() {
        // mkdtemp rewrites the XXXXXX in place, which is why the template is a writable array and
        // not a string literal.
        char folderTemplate[] = "/tmp/tarnwickd-search-bench-XXXXXX";
        temp = mkdtemp(folderTemplate);
        root = temp / "data";
        tree = temp / "tree";
        tarnwickd::bench::makeSearchBenchFolder(root, tree);
    }
    ~BenchFolders() { fs::remove_all(temp); }
    const fs::path& drawingTree() {
        if (!treeMade) tarnwickd::bench::makeSearchTree(tree);
        treeMade = true;
        return tree;
    }
};

// A function-local static, built on first use and destroyed at program exit, so every benchmark
// shares one data folder.
BenchFolders& folders() {
    static BenchFolders instance;
    return instance;
}

// Keys spread over the whole store.
int keyIndex(int run, int row) { return 1 + (run * 7919 + row * 3331) % kSearchEntries; }

// The credentials travel as attributes of SearchQuillon, and each row adds one SearchInfomartion
// whose Retsu1 is a key. For run 1, row 0: keyIndex gives 1 + 7919 % 100000 = 7920, so the key is
// "X-007920".
std::unique_ptr<GfxNodeEx> entrySearch(int rows, int run) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* request = document->spawn("wps")->spawn("request");
    request->setAttr("provider", "PMSSV");
    request->setAttr("service", "searchquillonfile");
    GfxNode* search = request->spawn("SearchQuillon");
    for (auto [name, value] : {std::pair{"User", "quser"}, {"Pass", "quser"}, {"Category", "図面"},
                               {"SearchAttr1", "図面番号"}, {"SearchType1", "STRING"}, {"SearchItti1", "等しい"},
                               {"SearchRetsu1", "1"}, {"GetPaperSize", "0"}}) {
        search->setAttr(name, value);
    }
    for (int row = 0; row < rows; ++row) {
        GfxNode* info = search->spawn("SearchInfomartion");
        info->setAttr("RowNumber", row + 1);
        info->setAttr("Retsu1", entryNumber(keyIndex(run, row)));
    }
    return document;
}

std::unique_ptr<GfxNodeEx> folderSearch(int rows, int run) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* request = document->spawn("wps")->spawn("request");
    request->setAttr("provider", "PMSSV");
    request->setAttr("service", "searchwindowsfile");
    GfxNode* search = request->spawn("WindowsSearchOption");
    search->setAttr("SearchItti1", "等しい");
    search->setAttr("SearchPath", "ベンチ");
    search->setAttr("SubFolderSearch", "1");
    search->setAttr("GetPaperSize", "1");
    for (int row = 0; row < rows; ++row) {
        // The name is the element's value. keyIndex gives 1 ... 100000 but the files are numbered
        // from 0, hence the - 1: run 1, row 0 asks for "D-007919".
        GfxNode* info = search->spawn("SearchInfomartion", drawingName(keyIndex(run, row) - 1));
        info->setAttr("RowNumber", row + 1);
    }
    return document;
}

using tarnwickd::bench::exchange;

int hits(const GfxNodeEx& answer) {
    int count = 0;
    const GfxNode* list = answer.getChild("wps/answer");
    // A missing wps/answer stops the loop at once, so an answer without it counts 0 hits.
    for (int i = 0; list && i < list->getChildSize(); ++i) count += list->getChild(i)->getName() == "ResultFile";
    return count;
}

void checkHits(benchmark::State& state, const GfxNodeEx& answer, int expected) {
    // Each key matches exactly one entry or file, so a correct answer has as many hits as rows.
    if (hits(answer) != expected) state.SkipWithError("the search did not find every key");
}

void BM_EntrySearch_Tarnwickd(benchmark::State& state) {
    // Port 0 lets the system pick a free port, which server.port() then reports.
    tarnwickd::Server server(tarnwickd::config::DataFolder{folders().root}, {std::string("127.0.0.1:0"), false});
    server.start();
    const int rows = static_cast<int>(state.range(0));
    // This uses run 0, so the timed loop starts at run 1 with different keys.
    exchange(server.port(), *entrySearch(rows, 0));  // the sign-in is remembered from here on
    int run = 0;
    for (auto _ : state) {
        // Building the request is kept out of the measured time. Only the exchange is timed.
        state.PauseTiming();
        auto request = entrySearch(rows, ++run);
        state.ResumeTiming();
        checkHits(state, *exchange(server.port(), *request), rows);
    }
    server.stop();
    server.wait();
}
BENCHMARK(BM_EntrySearch_Tarnwickd)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EntrySearch_InProcess(benchmark::State& state) {
    tarnwickd::config::DataFolder folder{folders().root};
    // No Server or socket: the dispatcher is built straight from the data folder's config, so the
    // timing covers parsing, answering and writing alone.
    tarnwickd::services::ServerState server(tarnwickd::config::loadServerConfig(folder.configFile()), folder);
    tarnwickd::log::ExchangeLog log(folder.logFolder(), false);
    tarnwickd::services::Dispatcher dispatcher(server, log);
    const int rows = static_cast<int>(state.range(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The document is serialized before timing resumes, so parsing it is part of what
        // dispatcher.handle is timed for.
        tarnwickd::wire::IncomingMessage message{dav::serializeMessage(*entrySearch(rows, ++run)), nullptr, 0, "bench"};
        state.ResumeTiming();
        benchmark::DoNotOptimize(dispatcher.handle(message));
    }
}
BENCHMARK(BM_EntrySearch_InProcess)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The indexed query of the same condition, as the SQLite library runs it: the
// entries and their files (state.range(1) = 1: also each entry's key values, which
// the answer carries as LayoutItems; state.range(2) = 1: with the page cache that
// tarnwickd gives its connections instead of SQLite's default).
void BM_EntrySearch_SqliteLibrary(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((folders().root / "tarnwick.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A negative cache_size is in KiB, so -8192 asks for an 8 MiB page cache.
    if (state.range(2) == 1) sqlite3_exec(db, "PRAGMA cache_size=-8192", nullptr, nullptr, nullptr);
    sqlite3_stmt* query = nullptr;
    // Prepared once outside the loop. Only the key bound to ? changes per row.
    sqlite3_prepare_v2(db,
                       "SELECT d.DeploymentID, d.EntryID, e.FolderID, d.Revision, e.DocumentNo, d.FileName, "
                       "d.StoredFile, d.PortraitType, d.DisplayFile, d.Xmm, d.Ymm FROM ds_entry_value v "
                       "JOIN ds_entry e ON e.EntryID = v.EntryID JOIN ds_deployment d ON d.DeploymentID = "
                       "e.LatestDeploymentID WHERE v.AttributeID = 1 AND v.TextValue = ? AND e.ClassID = 1 AND "
                       "e.DeleteFlag = 0",
                       -1, &query, nullptr);
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT a.Alias, v.TextValue FROM ds_entry_value v JOIN ds_attribute a ON "
                       "a.AttributeID = v.AttributeID WHERE v.EntryID = ? ORDER BY v.AttributeID",
                       -1, &values, nullptr);
    // Reading every column as text makes SQLite do the same value conversions an answer built from
    // the rows would need.
    const auto readRow = [](sqlite3_stmt* statement) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
    };
    const int rows = static_cast<int>(state.range(0));
    const bool withValues = state.range(1) == 1;
    int run = 0;
    for (auto _ : state) {
        ++run;
        int found = 0;
        for (int row = 0; row < rows; ++row) {
            const std::string key = entryNumber(keyIndex(run, row));
            // A prepared statement must be reset before it can be rebound and stepped again.
            sqlite3_reset(query);
            // SQLITE_TRANSIENT makes SQLite copy the key, because key is destroyed at the end of
            // each row's pass.
            sqlite3_bind_text(query, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(query) == SQLITE_ROW) {
                readRow(query);
                ++found;
                if (!withValues) continue;
                sqlite3_reset(values);
                // Column 1 of the entry query is d.EntryID.
                sqlite3_bind_int64(values, 1, sqlite3_column_int64(query, 1));
                while (sqlite3_step(values) == SQLITE_ROW) readRow(values);
            }
        }
        // Each key is expected to give exactly one row, so found must equal rows.
        if (found != rows) state.SkipWithError("the query did not find every key");
    }
    // Both statements are finalized before the connection is closed.
    sqlite3_finalize(values);
    sqlite3_finalize(query);
    sqlite3_close(db);
}
// The product gives 2 × 2 × 2 = 8 variants.
BENCHMARK(BM_EntrySearch_SqliteLibrary)
    ->ArgsProduct({{1, 30}, {0, 1}, {0, 1}})
    ->ArgNames({"keys", "values", "server_cache"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_FolderSearch_Tarnwickd(benchmark::State& state) {
    // Called before the server starts, so the tree's one-time creation stays outside the timed
    // loop.
    folders().drawingTree();
    tarnwickd::Server server(tarnwickd::config::DataFolder{folders().root}, {std::string("127.0.0.1:0"), false});
    server.start();
    const int rows = static_cast<int>(state.range(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto request = folderSearch(rows, ++run);
        state.ResumeTiming();
        checkHits(state, *exchange(server.port(), *request), rows);
    }
    server.stop();
    server.wait();
}
BENCHMARK(BM_FolderSearch_Tarnwickd)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FolderSearch_Find(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        // With 2 rows the command is: tree -type f ( -iname D-aaaaaa.* -o -iname D-bbbbbb.* )
        // -fprint /dev/null.
        std::vector<std::string> arguments{folders().drawingTree().string(), "-type", "f", "("};
        for (int row = 0; row < rows; ++row) {
            if (row) arguments.emplace_back("-o");
            arguments.insert(arguments.end(), {"-iname", drawingName(keyIndex(run, row) - 1) + ".*"});
        }
        // -fprint sends the matches to /dev/null, so the benchmark's own output stays clean.
        arguments.insert(arguments.end(), {")", "-fprint", "/dev/null"});
        state.ResumeTiming();
        const auto outcome = twplatform::runProcess({"find", arguments, {}, true});
        // The run is marked failed when the process does not start or find exits with a nonzero
        // code.
        if (!outcome.started() || outcome.exit.code != 0) state.SkipWithError("find failed");
    }
}
BENCHMARK(BM_FolderSearch_Find)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Google Benchmark supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
