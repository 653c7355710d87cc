/*
 * Builds the plot command files and drawings a test hands to TarnwickPrint, runs the tool under
 * /bin/sh with its standard output and error sent to temporary files, and reads back what it left
 * behind: rows of the server's SQLite database and the run logs in in/Comlog. The constructor
 * creates the test's in/, drawings/ and tmp/ folders and writes TarnwickClient.xml, so a test can
 * call print at once. plotXml takes UTF-8 text and converts the whole file to CP932 as its last
 * step. query opens the database read-only on each call and closes it on every way out.
 */
#include "PrintRunFixture.h"

#include <algorithm>
#include <memory>

#include "DrawingFixtures.h"
#include "dav/GfxEncoding.h"
#include "support/PosixRegex.h"

namespace print_e2e {

namespace {

// Closes the database however the query ends.
struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
// Finalizes the prepared statement when query returns.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

std::string drawingXml(const fs::path& file, const std::string& serialNo) {
    return "<Drawing><FileName>" + file.string() + "</FileName><SerialNo>" + serialNo + "</SerialNo></Drawing>";
}

std::string plotXml(const std::string& control, const std::string& drawings, const std::string& departments,
                    const std::string& distribution) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<Plot><PlotControl>" + control +
                      "</PlotControl><DrawingList>" + drawings + "</DrawingList>";
    // An empty departments or distribution string leaves its element out entirely rather than
    // writing an empty one.
    if (!departments.empty()) xml += "<OriginalDepartment>" + departments + "</OriginalDepartment>";
    if (!distribution.empty()) xml += "<DistributionList>" + distribution + "</DistributionList>";
    // Converted as a whole, so the bytes match the Shift_JIS declaration at the top.
    return dav::utf8ToCp932(xml + "</Plot>\n");
}

std::string jobNumberOf(const ToolRun& run) {
    // The quote after the number must be followed by a newline, so 出図ID="TEST0012" at the end of a
    // line matches, while letters followed by only three digits do not; with no match the result
    // is an empty string.
    const auto groups = tarnwick_test::PosixRegex("出図登録完了。出図ID=\"([A-Z]+[0-9]{4,})\"\n").match(run.out);
    return groups ? groups->at(0) : std::string();
}

std::string departmentsXml(const std::vector<std::string>& names) {
    std::string xml;
    for (const std::string& name : names) xml += "<OutputControl Name=\"" + name + "\"/>";
    return xml;
}

PrintRunFixture::PrintRunFixture() : PrintRunFixture(tarnwick_test::DemoServer::shared()) {}

PrintRunFixture::PrintRunFixture(const tarnwick_test::DemoServer& server) : m_server(server) {
    fs::create_directories(in());
    fs::create_directories(drawings());
    fs::create_directories(tmp());
    // FileTransfer 50 and log level 4 are the defaults; tests that need other settings overwrite
    // this file before running.
    nameServer(m_server.port());
}

void PrintRunFixture::nameServer(int port) const {
    tarnwick_test::writeFile(user() / "TarnwickClient.xml",
                             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server name=\"127.0.0.1\" "
                             "port=\"" + std::to_string(port) +
                                 "\"/><Log Level=\"4\"/><ClientEnvConfig GetPaperSize=\"0\" FileTransfer=\"50\"/>"
                                 "<FtpInterval value=\"1\"/></kelvane>\n");
}

fs::path PrintRunFixture::tiff(const std::string& name) const {
    const fs::path path = drawings() / name;
    // 1654 by 2339 pixels at 200 dpi is about 8.27 by 11.7 inches, an A4 page.
    papersize_test::WriteTiff(path, {{1654, 2339, 200.0F, 200.0F, 2}});
    return path;
}

fs::path PrintRunFixture::pdf(const std::string& name) const {
    const fs::path path = drawings() / name;
    // A media box of 842 by 1191 points is an A3 page.
    papersize_test::WriteBytes(path, papersize_test::OnePagePdf("0 0 842 1191"));
    return path;
}

fs::path PrintRunFixture::plot(const std::string& name, const std::string& bytes) const {
    const fs::path path = in() / name;
    tarnwick_test::writeFile(path, bytes);
    return path;
}

ToolRun PrintRunFixture::print(const fs::path& plotFile, const std::vector<std::string>& extra,
                               const std::string& userName, const std::string& password) const {
    std::vector<std::string> arguments = {"-S", "-U", userName, "-P", password};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // The plot file always comes last, after any extra flags; for example, extra {"-e"} gives -S
    // -U user1 -P pass1 -e -F path.
    arguments.insert(arguments.end(), {"-F", plotFile.string()});
    return runCaught(TARNWICK_PRINT_PATH, arguments);
}

ToolRun PrintRunFixture::runCaught(const fs::path& program, const std::vector<std::string>& arguments,
                                   std::chrono::seconds limit) const {
    const twplatform::TemporaryFile out = twplatform::TemporaryFile::create("e2e-out-");
    const twplatform::TemporaryFile err = twplatform::TemporaryFile::create("e2e-err-");
    // "sh" fills $0, so the two capture paths arrive as $1 and $2 and are shifted off; exec then
    // replaces the shell with the program, so the program writes the files itself and its exit
    // status is the one returned.
    std::vector<std::string> shell = {"-c", "out=$1; err=$2; shift 2; exec \"$@\" >\"$out\" 2>\"$err\"", "sh",
                                      out.path().string(), err.path().string(), program.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    const auto status = tarnwick_test::runWithTimeout("/bin/sh", shell, limit);
    // A run that does not end within the limit gets status -1, but whatever it wrote so far is
    // still read.
    return {status ? status->code : -1, tarnwick_test::readFile(out.path()), tarnwick_test::readFile(err.path())};
}

Rows PrintRunFixture::query(const std::string& sql) const {
    sqlite3* opened = nullptr;
    const std::string path = (server().dataFolder() / "tarnwick.db").string();
    const int openResult = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before the result is checked, since sqlite3_open_v2 can hand back a handle even when
    // it fails, and that handle must still be closed.
    const std::unique_ptr<sqlite3, DatabaseCloser> database(opened);
    if (openResult != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    // Waits up to five seconds for the server's locks rather than failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(database.get(), 5000);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(database.get()));
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    Rows rows;
    // Stepping stops at the first result that is not a row, so an error partway through ends the
    // rows without throwing.
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            const auto* text = sqlite3_column_text(statement.get(), column);
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

long PrintRunFixture::count(const std::string& table) const {
    return std::stol(query("SELECT COUNT(*) FROM " + table).at(0).at(0));
}

std::vector<fs::path> PrintRunFixture::runLogs() const {
    std::vector<fs::path> logs;
    for (const std::string& name : namesIn(in() / "Comlog")) {
        // Names containing _err are skipped, which keeps out the <stem>_err.log file that -e
        // writes.
        if (fs::path(name).extension() == ".log" && name.find("_err") == std::string::npos) {
            logs.push_back(in() / "Comlog" / name);
        }
    }
    return logs;
}

std::string PrintRunFixture::logText() const {
    std::string text;
    // Logs are joined in the order namesIn lists them.
    for (const fs::path& log : runLogs()) text += tarnwick_test::readFile(log);
    return text;
}

}  // namespace print_e2e
