#pragma once
// What the spooler's tests share: a demo data folder whose database logs every status
// change of a detail (so that a test sees 変換中 and 変換完了 even when they last a
// millisecond), a server on it, a registrar, and waiting with a limit.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "JobRegistration.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "db/Sqlite.h"
#include "support/Eventually.h"
#include "support/HotFolderDevice.h"
#include "support/StatusLog.h"

namespace tarnwickd::testing {

using tarnwick_test::waitFor;
using tarnwick_test::placedFiles;

// Every status a detail takes, in order, kept by the database itself.
inline void logStatusChanges(const std::filesystem::path& database) {
    auto connection = db::Connection::open(database.string(), false);
    connection.exec(tarnwick_test::kStatusLogSchema);
}

class SpoolerServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1); }

    void SetUp() override {
        logStatusChanges(data.folder().databaseFile());
        prepareDataFolder();
        if (::testing::Test::IsSkipped()) return;
        server = std::make_unique<RunningServer>(data);
        registrar = std::make_unique<JobRegistrar>(server->port());
    }

    // Runs before the server starts: a test may change server.xml here.
    virtual void prepareDataFolder() {}

    // Sets attributes of the <Printer> of the spooler's devices in server.xml.
    void setDevice(const std::string& printer, const std::vector<std::pair<std::string, std::string>>& attributes) {
        const std::string file = data.folder().configFile().string();
        GfxNodeEx document(GfxNode::kDocument);
        GfxSax2(document).parseFile(file);
        GfxNode* device = document.getChild("TarnwickServer/Spooler/Printer", "Name", printer);
        ASSERT_NE(device, nullptr) << printer;
        for (const auto& [name, value] : attributes) device->setAttr(name, value);
        gfxWriteXmlFile(document, file);
    }

    unsigned short port() const { return server->port(); }
    std::filesystem::path hotFolder() const { return data.root() / "printers" / "PLOTTER-A"; }
    std::filesystem::path drawing(const std::string& name) const {
        return std::filesystem::path(TARNWICK_SAMPLE_DRAWINGS) / name;
    }

    std::string detailColumn(long long detail, const std::string& column) {
        return registrar->value("select " + column + " from t_detail where ObjectID = " + std::to_string(detail), column);
    }
    int status(long long detail) {
        const std::string text = detailColumn(detail, "Status");
        return text.empty() ? 0 : std::stoi(text);
    }
    bool reaches(long long detail, int wanted) {
        return waitFor([&] { return status(detail) == wanted; });
    }
    std::vector<int> history(long long detail) {
        const Answer answer = registrar->sql(
            {"select Status from status_log where DetailID = " + std::to_string(detail) + " order by rowid"}, false);
        std::vector<int> statuses;
        for (int i = 0; i < answer.records(); ++i) statuses.push_back(std::stoi(answer.record(i)->getAttrOr("Status")));
        return statuses;
    }
    int handOffs() {
        const std::string count = registrar->value("select count(*) as N from t_spool", "N");
        return count.empty() ? -1 : std::stoi(count);
    }
    // The device takes what it finds: the drawings, leaving their tickets.
    void deviceTakesDrawings() { tarnwick_test::takeDrawings(hotFolder()); }
    // One single-copy PDF for 品質保証部, whose printer is PLOTTER-B (the CUPS queue); its detail.
    long long registerForPlotterB() {
        PlannedJob job;
        job.department = "品質保証部";
        job.departmentId = 3;
        job.drawings = {{drawing("A-1002.pdf"), 1, 2, {}, {}, {}}};
        return registrar->registerJob(job).detailIds.at(0);
    }
    std::string deviceName(const RegisteredJob& job, std::size_t index, const std::string& extension) const {
        return job.jobNumber + "-" + std::to_string(job.detailIds.at(index)) + extension;
    }

    DemoDataFolder data;
    std::unique_ptr<RunningServer> server;
    std::unique_ptr<JobRegistrar> registrar;
};

}  // namespace tarnwickd::testing
