// Print tools side by side, as an agent starts them from watch folders: each job whole
// and separate; the example agent command sharing one incoming folder between two
// copies of itself; and a run killed after it took the plot file in.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "PrintRunFixture.h"
#include "support/PosixRegex.h"
#include "twplatform/Process.h"
#include "twplatform/UniqueFd.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace print_e2e {
namespace {

using namespace std::chrono_literals;
using tarnwick_test::readFile;

// Helpers for writing many distinct plots and for reading back which plans each registered job
// holds.
class PrintSideBySide : public PrintRunFixture {
protected:
    // A plot of one drawing for 設計部 and 製造部, named after its number.
    fs::path numberedPlot(const fs::path& folder, int number) const {
        // The number makes both the drawing and the plot file name unique, so runs started side by
        // side never share a drawing.
        const std::string name = "N-" + std::to_string(number);
        const fs::path drawing = tiff(name + ".tif");
        const std::string bytes = plotXml("<PlotKind>TEST</PlotKind>", drawingXml(drawing, "1"),
                                          departmentsXml({"設計部", "製造部"}));
        tarnwick_test::writeFile(folder / (name + ".xml"), bytes);
        return folder / (name + ".xml");
    }

    // Job number -> the plans of its drawing details.
    std::map<std::string, std::multiset<std::string>> jobs() const {
        // Keyed by header ID. A multiset is used so that one drawing registered for two
        // departments shows up as two equal entries.
        std::map<std::string, std::multiset<std::string>> byJob;
        for (const auto& row : query("SELECT h.HeaderID, f.PlanID FROM t_detail d JOIN t_header h ON d.HeaderID = "
                                     "h.ObjectID JOIN t_file f ON d.FileID = f.ObjectID")) {
            byJob[row[0]].insert(row[1]);
        }
        return byJob;
    }
};

TEST_F(PrintSideBySide, EveryJobIsWholeAndSeparate) {
    constexpr int kTools = 8;
    std::vector<fs::path> plans;
    for (int i = 0; i < kTools; ++i) plans.push_back(numberedPlot(in(), i));
    // Jobs that existed before the runs are set aside below, so data left by earlier fixtures does
    // not count.
    const auto before = jobs();

    std::vector<std::thread> runs;
    std::vector<ToolRun> results(kTools);
    // Each thread writes only its own slot of results, so the runs need no lock between them.
    for (int i = 0; i < kTools; ++i) runs.emplace_back([&, i] { results[i] = print(plans[i]); });
    for (auto& run : runs) run.join();

    std::set<std::string> numbers;
    for (const ToolRun& result : results) {
        EXPECT_EQ(result.status, 0) << result.err;
        // Each run prints its job number on standard output. Eight distinct values show that no
        // two runs got the same number.
        numbers.insert(result.out);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kTools));
    // Each new job holds its own drawing for both departments, and nothing else.
    std::map<std::string, std::multiset<std::string>> added;
    for (const auto& [job, plans] : jobs()) {
        if (before.count(job) == 0) added.emplace(job, plans);
    }
    ASSERT_EQ(added.size(), static_cast<std::size_t>(kTools));
    for (const auto& [job, plans] : added) {
        ASSERT_EQ(plans.size(), 2u) << job;
        // Two entries whose first and last are equal means both department details point at files
        // of the same plan.
        EXPECT_EQ(*plans.begin(), *plans.rbegin()) << job;
    }
    // An empty Temp means every run moved its plot file on. One run log per tool means no run's
    // log was merged with another's.
    EXPECT_EQ(namesIn(in() / "Temp"), std::vector<std::string>{});
    EXPECT_EQ(runLogs().size(), static_cast<std::size_t>(kTools));
}

// Two copies of the agent script work on one incoming folder of ten plots at the same time.
// Exactly ten new jobs, ten files in done and an empty incoming, claimed and failed folder mean
// each plot was taken by one copy only.
TEST_F(PrintSideBySide, AgentCommandCopiesShareAFolderWithoutLosingAFile) {
    constexpr int kPlots = 10;
    const fs::path incoming = m_folder.path() / "site" / "incoming";
    for (int i = 0; i < kPlots; ++i) numberedPlot(incoming, i);
    const auto before = jobs();

    // The script is given the print tool and its arguments through these two variables.
    const tarnwick_test::ScopedEnvironment print("TARNWICK_PRINT", TARNWICK_PRINT_PATH);
    const tarnwick_test::ScopedEnvironment arguments("TARNWICK_PRINT_ARGS", "-S -U user1 -P pass1");
    std::vector<ToolRun> copies(2);
    std::vector<std::thread> runs;
    for (auto& copy : copies) {
        // Each thread writes only the copy it was given by reference, so the two results do not
        // overlap.
        runs.emplace_back([&] { copy = runCaught("/bin/sh", {REGISTER_PLOT_SCRIPT, incoming.string()}); });
    }
    for (auto& run : runs) run.join();

    for (const ToolRun& copy : copies) EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(jobs().size() - before.size(), static_cast<std::size_t>(kPlots));
    const fs::path site = incoming.parent_path();
    EXPECT_EQ(namesIn(incoming), std::vector<std::string>{});
    EXPECT_EQ(namesIn(site / "claimed"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(site / "failed"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(site / "done").size(), static_cast<std::size_t>(kPlots));
}

TEST_F(PrintSideBySide, AgentCommandReportsAFailedPlot) {
    const fs::path incoming = m_folder.path() / "site" / "incoming";
    // An empty Plot makes the print tool fail. The script must exit 1, name the file and the
    // tool's exit status on stderr, and move the file under failed.
    tarnwick_test::writeFile(incoming / "broken.xml", "<Plot/>");
    const tarnwick_test::ScopedEnvironment print("TARNWICK_PRINT", TARNWICK_PRINT_PATH);
    const tarnwick_test::ScopedEnvironment arguments("TARNWICK_PRINT_ARGS", "-S -U user1 -P pass1");
    const ToolRun copy = runCaught("/bin/sh", {REGISTER_PLOT_SCRIPT, incoming.string()});
    EXPECT_EQ(copy.status, 1);
    EXPECT_NE(copy.err.find("broken.xml: TarnwickPrint exit status 56"), std::string::npos) << copy.err;
    const std::vector<std::string> failed = namesIn(incoming.parent_path() / "failed");
    ASSERT_EQ(failed.size(), 1u);
    // The plot file waits there beside its log.
    EXPECT_EQ(namesIn(incoming.parent_path() / "failed" / failed[0] / "Comlog").size(), 2u);
}

// A server that takes connections and never answers.
class SilentServer {
public:
    // The address is zeroed, so sin_port is 0 and the system picks a free port, which getsockname
    // then reads back. Nothing ever accepts, so connections wait in the backlog of 16 and get no
    // reply.
    SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket.get(), 16) != 0 ||
            ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
    }
    int port() const { return m_port; }

private:
    // Kept for the object's lifetime so the port stays bound while the tool talks to it.
    twplatform::UniqueFd m_socket;
    int m_port = 0;
};

TEST_F(PrintSideBySide, KilledRunLeavesThePlotFileInTemp) {
    const SilentServer silent;
    // The client config points the tool at the silent server, so the run stalls once it has taken
    // the plot in.
    tarnwick_test::writeFile(user() / "TarnwickClient.xml",
                             "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kelvane><server name=\"127.0.0.1\" port=\"" +
                                 std::to_string(silent.port()) + "\"/></kelvane>\n");
    const fs::path plan = numberedPlot(in(), 1);
    const std::string bytes = readFile(plan);

    // Started directly rather than through runCaught, so that the test can kill it by pid while it
    // runs. The loop below waits at most 30 seconds for Temp to gain a file, and then kills the
    // tool whether or not it has.
    twplatform::Process tool = twplatform::Process::start(
        {TARNWICK_PRINT_PATH, {"-S", "-U", "user1", "-P", "pass1", "-F", plan.string()}, {}, false, false});
    // Wait until the run has taken the file in (it then hangs at the silent server).
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (namesIn(in() / "Temp").empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ::kill(tool.pid(), SIGKILL);
    // SIGKILL cannot be caught, so whatever the run had moved into Temp stays exactly as it was.
    EXPECT_EQ(tool.wait().signal, SIGKILL);

    const std::vector<std::string> left = namesIn(in() / "Temp");
    ASSERT_EQ(left.size(), 1u);
    // The plot's stem, an underscore and 14 digits. The content must be unchanged, and the file
    // must be gone from where it was written.
    EXPECT_TRUE(tarnwick_test::PosixRegex("N-1_[0-9]{14}\\.xml").matches(left[0])) << left[0];
    EXPECT_EQ(readFile(in() / "Temp" / left[0]), bytes);
    EXPECT_FALSE(fs::exists(plan));
}

}  // namespace
}  // namespace print_e2e
