// One 50-drawing registration batch (50 INSERT + look-up pairs) through tarnwickd's
// execsqltransaction, beside the same statements run by the SQLite library in one
// transaction and by the sqlite3 program.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "BenchData.h"
#include "BenchWire.h"
#include "Server.h"
#include "sql/Dialect.h"

namespace {

// Each benchmark builds its own folder, so every one starts from a freshly made store, with no
// rows left by another benchmark's batches.
struct BenchFolder {
    std::filesystem::path temp;
    std::filesystem::path root;
    BenchFolder() {
        char folderTemplate[] = "/tmp/tarnwickd-bench-XXXXXX";
        temp = mkdtemp(folderTemplate);
        root = temp / "data";
        // This is the demo data with the 1,000 departments.
        tarnwickd::bench::makeBenchFolder(root);
    }
    ~BenchFolder() { std::filesystem::remove_all(temp); }
};

using tarnwickd::bench::exchange;

void BM_Batch_Tarnwickd(benchmark::State& state) {
    BenchFolder folder;
    tarnwickd::Server server(tarnwickd::config::DataFolder{folder.root}, {std::string("127.0.0.1:0"), false});
    server.start();
    // Signed in once, before timing. The same session id goes into every batch.
    const std::string session = tarnwickd::bench::signIn(server.port(), "user1", "pass1");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto batch = GfxNodeEx::newDocument();
        GfxNode* element = batch->spawn("wps")->spawn("request");
        element->setAttr("provider", "BBS");
        element->setAttr("service", "execsqltransaction");
        element->setAttr("session-id", session);
        GfxNode* list = element->spawn("SqlList");
        // run++ hands registrationBatch a new number each iteration, so no two batches share a run
        // number.
        for (const auto& statement : tarnwickd::bench::registrationBatch(run++)) {
            list->spawn("Sql")->setAttr("value", statement);
        }
        state.ResumeTiming();
        auto answer = exchange(server.port(), *batch);
        // A batch counts as successful only when wps/answer has exactly 50 children.
        if (answer->getChild("wps/answer")->getChildSize() != 50) state.SkipWithError("batch failed");
    }
}
// CPU: the whole process, the server's threads as well as the client's.
BENCHMARK(BM_Batch_Tarnwickd)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same statements in SQLite's dialect.
std::vector<std::string> sqliteStatements(int run) {
    std::vector<std::string> statements;
    for (const auto& statement : tarnwickd::bench::registrationBatch(run)) {
        // Each client-dialect statement is converted to SQLite's dialect with the server's own
        // translator.
        statements.push_back(tarnwickd::sql::translateDialect(statement));
    }
    return statements;
}

void BM_Batch_SqliteLibrary(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.root / "tarnwick.db").c_str(), &db);
    // The commit here is timed with WAL journaling and NORMAL syncing.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The statements call getDate(), which SQLite lacks. SQLite matches function names without
    // regard to case, so this fixed-text function serves every call.
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* context, int, sqlite3_value**) {
                                sqlite3_result_text(context, "2025/01/01 00:00:00.000", -1, SQLITE_STATIC);
                            },
                            nullptr, nullptr);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto statements = sqliteStatements(run++);
        state.ResumeTiming();
        // IMMEDIATE takes the write lock at the start, and all 50 pairs commit together at COMMIT.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& text : statements) {
            sqlite3_stmt* statement = nullptr;
            // Each statement is prepared inside the timed region, since its text differs from run
            // to run.
            sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_Batch_SqliteLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sqlite3 program reading the batch from a file (process start included).
void BM_Batch_Sqlite3Program(benchmark::State& state) {
    BenchFolder folder;
    const auto script = folder.temp / "batch.sql";
    // std::system runs this through the shell, so the shell's start is timed together with
    // sqlite3's.
    const std::string command = "sqlite3 " + (folder.root / "tarnwick.db").string() + " < " + script.string() +
                                " > /dev/null";
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner scope closes the file, flushing it before sqlite3 reads it.
            std::ofstream file(script);
            file << "PRAGMA synchronous=NORMAL;\nBEGIN IMMEDIATE;\n";
            for (auto statement : sqliteStatements(run++)) {
                // The sqlite3 program has no getdate(); its own clock in the same form.
                for (auto at = statement.find("getDate()"); at != std::string::npos; at = statement.find("getDate()")) {
                    // 9 is the length of "getDate()". The search restarts from the beginning
                    // because the replacement text contains no "getDate()".
                    statement.replace(at, 9, "strftime('%Y/%m/%d %H:%M:%f','now','localtime')");
                }
                file << statement << ";\n";
            }
            file << "COMMIT;\n";
        }
        state.ResumeTiming();
        // A nonzero status covers a failing shell or redirect as well as a failing sqlite3.
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(BM_Batch_Sqlite3Program)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
