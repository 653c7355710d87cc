// The print tool against tarnwickd in cooperation mode QUILLON: signing in through
// the document server, and a plot file whose drawing is held there registered end
// to end (the job, its file row pointing at the document-server drawing, its detail).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;

tarnwick_test::DemoServer& quillonServer() {
    static tarnwick_test::DemoServer server(std::vector<std::string>{"--mode", "quillon"});
    return server;
}

// One run of the print tool with a user folder whose configuration names the server.
struct PrintRun {
    int exitCode = -1;
    std::string log;  // every plot log the run wrote
};

PrintRun runPrintTool(const fs::path& folder, int port, const std::string& user, const std::string& password,
                      const std::string& plotFile) {
    const fs::path home = folder / "user";
    const fs::path plan = folder / "plots" / "plan.xml";
    tarnwick_test::writeFile(plan, plotFile);
    tarnwick_test::writeFile(home / "TarnwickClient.xml",
                             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><server name=\"127.0.0.1\" port=\"" +
                                 std::to_string(port) + "\"/><Log Level=\"4\"/></kelvane>\n");
    const tarnwick_test::ScopedEnvironment userDir("TARNWICK_USER_DIR", home.string());
    const tarnwick_test::ScopedEnvironment dataHome("TARNWICK_DATA_HOME", (folder / "data").string());
    const auto status =
        tarnwick_test::runWithTimeout(TARNWICK_PRINT_PATH, {"-S", "-U", user, "-P", password, "-F", plan.string()});
    PrintRun run;
    run.exitCode = status ? status->code : -1;
    // The start-up log in the user folder, then the run's own log beside the plot file.
    for (const fs::path& logs : {home / "Comlog", plan.parent_path() / "Comlog"}) {
        std::error_code none;
        for (fs::directory_iterator it(logs, none), end; !none && it != end; it.increment(none)) {
            if (it->path().extension() == ".log") run.log += tarnwick_test::readFile(it->path());
        }
    }
    return run;
}

struct SignInCase {
    const char* user;
    const char* password;
    int exitCode;
};

class PrintSignInThroughDocumentServer : public ::testing::TestWithParam<SignInCase> {
protected:
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("e2e-quillon-");
};

TEST_P(PrintSignInThroughDocumentServer, SignsInOnlyUsersTheDocumentServerAccepts) {
    const PrintRun run =
        runPrintTool(m_folder.path(), quillonServer().port(), GetParam().user, GetParam().password, "<Plot/>");
    EXPECT_NE(run.log.find("QUILLON ログイン"), std::string::npos) << run.log;
    const bool refused = run.log.find("\"ログインに失敗しました。\"") != std::string::npos;
    EXPECT_EQ(refused, GetParam().exitCode != 0) << run.log;
    if (GetParam().exitCode != 0) {
        EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.log;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoUsers, PrintSignInThroughDocumentServer,
                         ::testing::Values(SignInCase{"qadmin", "qadmin", 0}, SignInCase{"quser", "quser", 0},
                                           SignInCase{"qbad", "qbad", 56}, SignInCase{"quser", "wrong", 56}),
                         [](const auto& info) {
                             return std::string(info.param.user) + (info.param.exitCode == 0 ? "Accepted" : "Refused");
                         });

// Plots of the demo's A-001 held by the document server (entry 1, deployment 1),
// plot kind K: for 設計部, or for the departments of quser's shared pattern.
std::string documentServerPlot(const std::string& departments) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Plot>
  <PlotControl>
    <PlotKind>K</PlotKind>)" +
           std::string(departments.empty() ? "\n    <DistributionPattern>QUILLON配布</DistributionPattern>" : "") + R"(
  </PlotControl>
  <DrawingList>
    <Drawing>
      <FileName IsQuillon="TRUE" DeploymentId="1" EntryId="1" FolderId="1" PortraitType="tiff" DocumentNo="A-001">A-001.tif</FileName>
      <SerialNo>1</SerialNo>
      <PlanNo>A-001.tif</PlanNo>
      <LayoutItems>
        <Field Name="品名" Value="ブラケット"/>
      </LayoutItems>
    </Drawing>
  </DrawingList>)" + departments + R"(
</Plot>
)";
}

// Rows of a query on a server's database, each row's columns joined by "|".
std::vector<std::string> rowsOf(const tarnwick_test::DemoServer& server, const std::string& query) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2((server.dataFolder() / "tarnwick.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const auto* text = sqlite3_column_text(statement, i);
                    row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

struct RegistrationCase {
    const char* name;
    std::string departments;  // the plot file's OriginalDepartment; empty: the pattern
    std::vector<std::string> headers;
};

class PrintToolRegistration : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(PrintToolRegistration, APlotOfADocumentServerDrawingIsRegisteredEndToEnd) {
    const tarnwick_test::DemoServer server(std::vector<std::string>{"--mode", "quillon"});
    const auto folder = twplatform::TemporaryFolder::create("e2e-quillon-plot-");
    const PrintRun run = runPrintTool(folder.path(), server.port(), "quser", "quser", documentServerPlot(GetParam().departments));
    if (run.log.find("の登録はこの版では行わないため") != std::string::npos) {
        GTEST_SKIP() << "the print tool of this build signs in but does not register plot files yet";
    }
    ASSERT_EQ(run.exitCode, 0) << run.log;

    // Registered for the document-server user (id 1002), one header per department.
    EXPECT_EQ(rowsOf(server, "SELECT HeaderID, OwnerID, GroupName, FileNum FROM t_header WHERE DeleteFlag = 0 "
                             "ORDER BY GroupName"),
              GetParam().headers)
        << run.log;
    // Each file row names the document-server drawing; nothing was uploaded for it.
    for (const std::string& row : rowsOf(server, "SELECT PlanID, ZumenNo, InputType, DataSource FROM t_file WHERE DeleteFlag = 0")) {
        EXPECT_EQ(row, "A-001.tif|A-001|3|1;;;1");
    }
    EXPECT_EQ(rowsOf(server, "SELECT DISTINCT PrintUser, PrintGroup, Status FROM t_detail WHERE DeleteFlag = 0"),
              std::vector<std::string>{"一般ユーザーQ|製造部|6"});
    for (const auto& entry : fs::directory_iterator(server.dataFolder() / "files")) {
        EXPECT_EQ(entry.path().filename(), ".incoming") << "uploaded: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Departments, PrintToolRegistration,
    ::testing::Values(
        RegistrationCase{"NamedDepartment", "\n  <OriginalDepartment>\n    <OutputControl Name=\"設計部\"/>\n  </OriginalDepartment>",
                         {"K0001|1002|設計部|1"}},
        RegistrationCase{"PatternOfADocumentServerUser", "", {"K0001|1002|製造部|1", "K0001|1002|設計部|1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The plot file's PlotUser is looked up on the document server: one it knows registers
// the job, one it does not know ends the run with its message.
TEST(PrintToolPlotUser, MustBeKnownToTheDocumentServer) {
    const std::string plot = documentServerPlot("\n  <OriginalDepartment>\n    <OutputControl Name=\"設計部\"/>\n  </OriginalDepartment>");
    const std::string control = "<PlotControl>";
    const auto withUser = [&](const std::string& user) {
        std::string text = plot;
        text.insert(text.find(control) + control.size(), "<PlotUser>" + user + "</PlotUser>");
        return text;
    };
    const auto known = twplatform::TemporaryFolder::create("e2e-quillon-user-");
    const PrintRun registered = runPrintTool(known.path(), quillonServer().port(), "quser", "quser", withUser("qadmin"));
    EXPECT_EQ(registered.exitCode, 0) << registered.log;

    const auto unknown = twplatform::TemporaryFolder::create("e2e-quillon-user-");
    const PrintRun refused = runPrintTool(unknown.path(), quillonServer().port(), "quser", "quser", withUser("nobody"));
    EXPECT_EQ(refused.exitCode, 56);
    EXPECT_NE(refused.log.find("1 ERROR => QUILLON ユーザー名エラー：：ユーザー名 \"nobody\" は存在しないか"),
              std::string::npos)
        << refused.log;
    EXPECT_NE(refused.log.find("ユーザー名は正しく設定してください。"), std::string::npos) << refused.log;
}

}  // namespace
