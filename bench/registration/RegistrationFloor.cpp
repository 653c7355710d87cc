/*
 * Times the least a job registration could cost: an empty database is copied into a temporary
 * folder and opened through Database, one Insert is prepared per table, and each department gets a
 * header row with one file row and one detail row per drawing, all in a single transaction. The
 * local drawing files are then copied. Each statement is prepared once and reused by binding,
 * running and resetting it, so every row costs one step. The folder is removed afterwards and only
 * the measured seconds are returned.
 */
#include "RegistrationFloor.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "dav/GfxHex.h"

namespace registration_bench {

namespace {

// Owns one SQLite connection for the object's lifetime; copying is deleted so the handle is closed
// exactly once.
class Database {
public:
    explicit Database(const std::filesystem::path& path) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) throw std::runtime_error("cannot open " + path.string());
        exec("PRAGMA journal_mode=WAL");  // as the server runs its database
        exec("PRAGMA synchronous=NORMAL");
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    sqlite3* raw() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Wraps one prepared statement on the connection; it must be finalized before Database closes,
// which holds because floorSeconds declares each Insert after the Database.
class Insert {
public:
    Insert(Database& database, const char* sql) : m_db(database.raw()) {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as the built department
        // name can be bound.
        sqlite3_bind_text(m_statement, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& number(int index, long long value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    long long run() {
        if (sqlite3_step(m_statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_db));
        // Reset keeps the bindings, so a caller that rebinds only some parameters reuses the rest;
        // every caller here rebinds all four.
        sqlite3_reset(m_statement);
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

constexpr const char* kNow = "2026/12/13 10:00:00.000";

}  // namespace

double floorSeconds(const std::filesystem::path& emptyDatabase, int departments,
                    const std::vector<registration_test::Drawing>& drawings) {
    // The process id keeps concurrent runs apart; remove_all clears a folder left by an earlier
    // failed run, because copy_file throws if the target exists.
    const auto folder = std::filesystem::temp_directory_path() / ("tarnwick-floor-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "files");
    std::filesystem::copy_file(emptyDatabase, folder / "tarnwick.db");
    double seconds = 0;
    {
        Database database(folder / "tarnwick.db");
        Insert header(database,
                      "insert into t_header (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,EntryTime,OrderStatus,"
                      "ServerStatus,WorkFileDelete,UserGroupID,GroupID,GroupName,PrintAtOnce,ScheduleTime,OutputOption,"
                      "FileNum,PrintType,JobUnit,HaihuFile) values(2,1,?1,0,'K0001',?1,-1,1,0,2,?2,?3,1,?1,0,?4,'K',0,'')");
        Insert file(database,
                    "insert into t_file (OwnerID,ModifyID,ModifyTime,DeleteFlag,PlanID,ZumenNo,FileWidth,FileLength,"
                    "LayoutItems,InputType,DataSource,FileStatus) values(2,1,?1,0,?2,'',0,0,?3,0,?4,1)");
        Insert detail(database,
                      "insert into t_detail (OwnerID,ModifyID,ModifyTime,DeleteFlag,HeaderID,FileID,PrintUser,"
                      "PrintGroup,Status,OutputType,PrinterID,Copies,TotalCopies,RecvUserID,RecvTime,WhiteSpaceL,"
                      "WhiteSpaceR,OffsetX,OffsetY,SendFlag,IsSoufuFile,RestartPoint,EntryNo,SortUnit) "
                      "values(2,1,?1,0,?2,?3,'一般ユーザー1','製造部',6,0,1,1,1,2,?1,0,0,0,0,0,0,0,?4,0)");

        // The clock starts after the statements are prepared, so only the transaction and the file
        // copies are timed.
        const auto start = std::chrono::steady_clock::now();
        database.exec("BEGIN");
        for (int d = 0; d < departments; ++d) {
            // Each header row's id becomes the HeaderID of that department's detail rows; ?1 binds
            // the same time string to several columns.
            const long long headerId = header.text(1, kNow).number(2, d + 1).text(3, "部署" + std::to_string(d + 1))
                                           .number(4, static_cast<long long>(drawings.size())).run();
            for (std::size_t j = 0; j < drawings.size(); ++j) {
                // This is built once per department and drawing: 5 departments and 100 drawings
                // give 5 header, 500 file and 500 detail rows, but only 100 file copies after the
                // commit.
                const std::string layout = gfxHexDump("<LayoutItems><Field Name=\"図番\" Value=\"" + drawings[j].planNo + "\"/></LayoutItems>");
                const long long fileId = file.text(1, kNow).text(2, drawings[j].planNo).text(3, layout)
                                             .text(4, (folder / "files" / drawings[j].planNo).string()).run();
                detail.text(1, kNow).number(2, headerId).number(3, fileId).number(4, static_cast<long long>(j) + 1).run();
            }
        }
        database.exec("COMMIT");
        for (const auto& drawing : drawings) {
            if (drawing.local) std::filesystem::copy_file(drawing.path, folder / "files" / drawing.path.filename());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The connection was closed at the end of the scope above, before the folder holding it is
    // removed.
    std::filesystem::remove_all(folder);
    return seconds;
}

}  // namespace registration_bench
