// The tarnwickd program killed (SIGKILL) while its spooler hands a job of many drawings
// to the hot folder, and started again on the same data folder: every drawing reaches
// the device exactly once, and every detail ends 印刷完了. The test is the device: it
// takes each drawing it finds in the folder, and counts them.

#include <signal.h>

#include "SpoolerTestSupport.h"
#include "dav/GfxException.h"
#include "support/Loopback.h"
#include "twplatform/Process.h"

namespace tarnwickd::testing {
namespace {

namespace fs = std::filesystem;

class ServeProcess {
public:
    ServeProcess(const fs::path& data, int listenPort)
        : m_port(listenPort),
          m_process(twplatform::Process::start(
              {TARNWICKD_PROGRAM, {"serve", data.string(), "--listen", "127.0.0.1:" + std::to_string(listenPort)}})) {
        const bool listening = waitFor([&] {
            try {
                return login(port(), "user1", "pass1").success();
            } catch (const GfxExceptionBase&) {
                return false;  // not listening yet
            }
        });
        if (!listening) {
            killHard();
            throw std::runtime_error("tarnwickd did not start");
        }
    }
    ~ServeProcess() {
        ::kill(m_process.pid(), SIGTERM);
        m_process.wait();
    }
    void killHard() { ::kill(m_process.pid(), SIGKILL); }
    unsigned short port() const { return static_cast<unsigned short>(m_port); }

private:
    int m_port;
    twplatform::Process m_process;
};

TEST(SpoolerKill, KilledWhileHandingOverResumesWithoutLosingOrDoublingADrawing) {
    setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
    constexpr int kDrawings = 30;
    const DemoDataFolder data;
    tarnwick_test::HotFolderDevice device(data.root() / "printers" / "PLOTTER-A");

    RegisteredJob registered;
    {
        ServeProcess first(data.root(), tarnwick_test::freeLoopbackPort());
        PlannedJob job;
        for (int i = 0; i < kDrawings; ++i) job.drawings.push_back({fs::path(TARNWICK_SAMPLE_DRAWINGS) / "C-3001.tif", 1, 1, {}, {}, {}});
        registered = JobRegistrar(first.port()).registerJob(job);
        // Killed as the first drawing reaches the device, while the others are on their way.
        waitFor([&] { return !device.taken().empty(); });
        first.killHard();
    }
    ServeProcess second(data.root(), tarnwick_test::freeLoopbackPort());
    JobRegistrar registrar(second.port());
    const std::string unprinted = "select count(*) as N from t_detail where Status <> 3 and HeaderID = " +
                                  std::to_string(registered.headerId);
    ASSERT_TRUE(waitFor([&] { return registrar.value(unprinted, "N") == "0"; }, std::chrono::seconds(60)))
        << registrar.value(unprinted, "N") << " details not printed";

    const auto taken = device.taken();
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(kDrawings));
    for (long long detail : registered.detailIds) {
        const std::string name = registered.jobNumber + "-" + std::to_string(detail) + ".tif";
        const auto found = taken.find(name);
        EXPECT_TRUE(found != taken.end() && found->second == 1) << name;
    }
}

}  // namespace
}  // namespace tarnwickd::testing
