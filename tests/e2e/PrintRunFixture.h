#pragma once
// The real TarnwickPrint against the real tarnwickd with its demo data:
//   設計部 (PLOTTER-A), 製造部 (PLOTTER-A, PLOTTER-B), 品質保証部 (PLOTTER-B);
//   users admin/admin and user1/pass1 (製造部); plot kinds K and TEST;
//   distribution pattern 標準配布 (設計部, 製造部).
//
// Each test has a folder of its own: user/ (TarnwickClient.xml naming the server, the
// start-up logs), in/ (plot files), drawings/ (TIFF and PDF files written by the test)
// and tmp/ (TMPDIR, where converted CSV lists and hand-over files go). The server's
// database is read directly to see what a run registered.

#include <sqlite3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DemoServer.h"
#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace print_e2e {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;  // -1: did not end in time
    std::string out;
    std::string err;
};

// The job number a run printed on standard output; empty when it printed none.
std::string jobNumberOf(const ToolRun& run);

// Rows of a query, each a list of column texts (NULL as "").
using Rows = std::vector<std::vector<std::string>>;

// A Drawing element of a plot command file.
std::string drawingXml(const fs::path& file, const std::string& serialNo);

// A plot command file: PlotControl children, the drawings, and optional
// OriginalDepartment and DistributionList contents.
std::string plotXml(const std::string& control, const std::string& drawings, const std::string& departments,
                    const std::string& distribution = {});

// "<OutputControl Name="..."/>" for each department.
std::string departmentsXml(const std::vector<std::string>& names);

class PrintRunFixture : public ::testing::Test {
protected:
    PrintRunFixture();
    // The same against another server (one that prints, for example).
    explicit PrintRunFixture(const tarnwick_test::DemoServer& server);

    // Points TarnwickClient.xml at a server on 127.0.0.1.
    void nameServer(int port) const;

    fs::path in() const { return m_folder.path() / "in"; }
    fs::path drawings() const { return m_folder.path() / "drawings"; }
    fs::path tmp() const { return m_folder.path() / "tmp"; }
    fs::path user() const { return m_folder.path() / "user"; }
    const tarnwick_test::DemoServer& server() const { return m_server; }

    // A small drawing in drawings/: a one-page TIFF (A4 at 200 dpi) or a one-page A3 PDF.
    fs::path tiff(const std::string& name) const;
    fs::path pdf(const std::string& name) const;
    // Writes a plot file into in/ and returns its path.
    fs::path plot(const std::string& name, const std::string& bytes) const;

    // TarnwickPrint -S -U user -P password <extra> -F plotFile, with its streams caught.
    ToolRun print(const fs::path& plotFile, const std::vector<std::string>& extra = {},
                  const std::string& user = "user1", const std::string& password = "pass1") const;
    // Any program with its streams caught.
    ToolRun runCaught(const fs::path& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds limit = std::chrono::seconds(120)) const;

    Rows query(const std::string& sql) const;
    long count(const std::string& table) const;

    static std::vector<std::string> namesIn(const fs::path& folder) { return tarnwick_test::namesIn(folder); }
    // The run logs in in/Comlog.
    std::vector<fs::path> runLogs() const;
    // All run logs of in/Comlog, one after the other.
    std::string logText() const;

    // Started before TMPDIR points into the test's folder, which goes with the test.
    const tarnwick_test::DemoServer& m_server;
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("e2e-print-");
    tarnwick_test::ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
    tarnwick_test::ScopedEnvironment m_dataHome{"TARNWICK_DATA_HOME", (m_folder.path() / "data").string()};
    tarnwick_test::ScopedEnvironment m_tmpDir{"TMPDIR", (m_folder.path() / "tmp").string()};
};

}  // namespace print_e2e
