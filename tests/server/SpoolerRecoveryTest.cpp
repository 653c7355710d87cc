// A tarnwickd killed in the middle of a hand-off to a hot folder, at each point where
// that can happen: the next tarnwickd's pass over the printer finishes what was begun,
// and the device gets the drawing once, never twice and never not at all.
//
// The hand-off is driven step by step with the spooler's own parts up to the point of
// the kill; then a pass runs as the restarted server's spooler would.

#include <atomic>

#include "SpoolerTestSupport.h"
#include "config/ServerConfig.h"
#include "db/Database.h"
#include "spooler/DetailTransitions.h"
#include "spooler/Devices.h"
#include "spooler/PrinterPass.h"
#include "spooler/TicketReader.h"

namespace tarnwickd::testing {
namespace {

namespace fs = std::filesystem;
using namespace spooler;

enum class KilledAt {
    Claimed,          // 変換中 committed
    Converted,        // 変換完了 committed, nothing staged
    Staged,           // copies staged in the folder, the hand-off not yet recorded
    Recorded,         // hand-off recorded (phase 1), not renamed
    Renamed,          // renamed into place, phase 2 not yet recorded
    RenamedAndTaken,  // ... and the device took the drawing before the restart
};

class SpoolerRecoveryTest : public ::testing::TestWithParam<KilledAt> {
protected:
    void SetUp() override {
        setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
        logStatusChanges(data.folder().databaseFile());
    }

    PassOutcome pass() {
        PrinterPass pass(context, 1, true);
        return pass.run();
    }

    DemoDataFolder data;
    RunningServer server{data, false};  // registers; prints nothing itself
    JobRegistrar registrar{server.port()};
    const config::ServerConfig config = config::loadServerConfig(data.folder().configFile());
    db::Database database{data.folder().databaseFile().string()};
    DrawingSources sources{{data.root() / "files", data.root() / "layouts"}};
    std::atomic<bool> stopping{false};
    std::vector<std::string> notes;
    SpoolContext context{database, config.spooler, sources, [this](const std::string& text) { notes.push_back(text); },
                         stopping};
    fs::path hotFolder = data.root() / "printers" / "PLOTTER-A";
};

TEST_P(SpoolerRecoveryTest, RestartedSpoolerHandsTheDrawingOverExactlyOnce) {
    {
        auto connection = database.acquire();
        ensureHandOffTable(*connection);
    }
    PlannedJob job;
    job.drawings = {{fs::path(TARNWICK_SAMPLE_DRAWINGS) / "A-1001.tif", 1, 1, {}, {}, {}}};
    const RegisteredJob registered = registrar.registerJob(job);
    const long long detail = registered.detailIds[0];
    const std::string name = registered.jobNumber + "-" + std::to_string(detail) + ".tif";

    // The killed server's steps, as far as it came.
    const KilledAt killedAt = GetParam();
    DetailTransitions transitions(database);
    const auto backend = makeBackend(*config.spooler.findDevice("PLOTTER-A"));
    ASSERT_TRUE(transitions.claim(detail, 6));
    if (killedAt >= KilledAt::Converted) {
        auto connection = database.acquire();
        const JobTicket ticket = TicketReader(*connection, sources).read(detail);
        ASSERT_TRUE(transitions.converted(detail, ticket));
        const std::string ref = backend->deviceRef(ticket);
        ASSERT_EQ(ref, name);
        if (killedAt >= KilledAt::Staged) backend->prepare(ticket, ref);
        const HandOff handOff{detail, 1, "folder", HandOff::kHandingOver, ref, 0};
        if (killedAt >= KilledAt::Recorded) {
            ASSERT_TRUE(transitions.handOver(handOff));
        }
        if (killedAt >= KilledAt::Renamed) backend->handOver(ticket, ref);
    }
    int seenByDevice = 0;
    if (killedAt == KilledAt::RenamedAndTaken) {
        seenByDevice += fs::remove(hotFolder / name) ? 1 : 0;
    }

    // The restarted server.
    pass();
    seenByDevice += fs::remove(hotFolder / name) ? 1 : 0;
    pass();
    seenByDevice += fs::remove(hotFolder / name) ? 1 : 0;

    EXPECT_EQ(seenByDevice, 1);
    ASSERT_EQ(registrar.value("select Status from t_detail where ObjectID = " + std::to_string(detail), "Status"), "3");
    EXPECT_TRUE(placedFiles(hotFolder).empty());
    EXPECT_TRUE(fs::is_empty(hotFolder)) << "staged copies left behind";
    EXPECT_EQ(registrar.value("select count(*) as N from t_spool", "N"), "0");
}

std::string killPointName(const ::testing::TestParamInfo<KilledAt>& info) {
    static const char* const kNames[] = {"Claimed", "Converted", "Staged", "Recorded", "Renamed", "RenamedAndTaken"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SpoolerRecoveryTest,
                         ::testing::Values(KilledAt::Claimed, KilledAt::Converted, KilledAt::Staged, KilledAt::Recorded,
                                           KilledAt::Renamed, KilledAt::RenamedAndTaken),
                         killPointName);

}  // namespace
}  // namespace tarnwickd::testing
