// Runs at the same time, of different users and of one user twice, on the same drawings
// and departments: every look-up must find its own run's row, so each job comes out
// whole and no row belongs to two jobs.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <stdexcept>

#include "support/RegistrationTestSupport.h"
#include "support/DemoServer.h"
#include "twplatform/UniqueFd.h"

namespace registration_test {
namespace {

// One sign-in for a runner; the same pair may appear more than once so one user runs alongside
// itself.
struct Runner {
    std::string login;
    std::string password;
};

// A run in a process of its own, as separate clients run: it waits for the go, runs,
// and writes its job number (or "!" and the error text) to its pipe.
class RunnerProcess {
public:
    // The child signs in and prepares its controller before waiting on the go pipe, so only the
    // registration itself races. Each child consumes one byte of the shared go pipe, and _exit
    // keeps the child from running the parent's exit handlers and destructors.
    RunnerProcess(int serverPort, const Runner& runner, const std::vector<Drawing>& drawings, int go) {
        int output[2];
        if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
        m_pid = ::fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            ::close(output[0]);
            std::string report;
            try {
                DemoSession session(serverPort, runner.login, runner.password);
                auto controller = preparedController(session, buildMatrix({kDesign, kManufacturing}, drawings),
                                                     session.nextCounter(), 2);
                char signal = 0;
                // A failed read of the go byte exits with status 2 without a report, which the
                // parent sees as an empty report.
                if (::read(go, &signal, 1) != 1) ::_exit(2);
                std::string jobNumber;
                report = controller->EntryPlotDataToDB(nullptr, &jobNumber, nullptr) == 0
                             ? jobNumber
                             : std::string("!") + controller->GetErrMsg();
            } catch (const std::exception& caught) {
                report = std::string("!") + caught.what();
            }
            // The report goes out in one write; a short write exits with status 1.
            const ssize_t written = ::write(output[1], report.data(), report.size());
            ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        ::close(output[1]);
        m_output.reset(output[0]);
    }
    // A child still running when the object is destroyed is killed and reaped; after report()
    // m_pid is -1 and nothing is done.
    ~RunnerProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    // What the run reported; waits at most a minute.
    std::string report() {
        // Reads until end-of-file, a read error, or 60 seconds pass with no data, then waits for
        // the child to exit.
        std::string text;
        pollfd ready{m_output.get(), POLLIN, 0};
        char buffer[256];
        while (::poll(&ready, 1, 60000) > 0) {
            const ssize_t got = ::read(m_output.get(), buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return text;
    }

private:
    pid_t m_pid = -1;
    twplatform::UniqueFd m_output;
};

// This test uses its own DemoServer, and the final whole-table counts assume its database holds
// only these runs' rows.
TEST(ParallelRuns, JobsOfTheSameMomentNeverShareRows) {
    tarnwick_test::DemoServer server;
    const DrawingFiles files(3, 700);
    const std::vector<Runner> runners{{"user1", "pass1"}, {"user1", "pass1"}, {"admin", "admin"}, {"user1", "pass1"}};
    constexpr int kRounds = 3;

    std::vector<std::string> jobNumbers;
    for (int round = 0; round < kRounds; ++round) {
        // Each round gets a new go pipe. All four children block on it until the parent writes
        // four bytes at once, so the runs start together.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const twplatform::UniqueFd goRead(go[0]);
        const twplatform::UniqueFd goWrite(go[1]);
        std::vector<std::unique_ptr<RunnerProcess>> processes;
        processes.reserve(runners.size());
        for (const Runner& runner : runners) {
            processes.push_back(std::make_unique<RunnerProcess>(server.port(), runner, files.drawings(), goRead.get()));
        }
        const std::string signals(runners.size(), 'g');
        ASSERT_EQ(::write(goWrite.get(), signals.data(), signals.size()), static_cast<ssize_t>(signals.size()));
        for (auto& process : processes) {
            // Reports are collected in process order; an empty report or one starting with "!"
            // stops the test with its text.
            const std::string report = process->report();
            ASSERT_FALSE(report.empty() || report.front() == '!') << report;
            jobNumbers.push_back(report);
        }
    }

    const DatabaseView database(server.dataFolder());
    std::set<std::string> details;
    std::set<std::string> fileRows;
    for (const std::string& jobNumber : jobNumbers) {
        SCOPED_TRACE(jobNumber);
        // Each job must have exactly two headers, with six detail rows across them whose header
        // and file rows share the detail's owner.
        const JobRows job = jobRows(database, jobNumber);
        ASSERT_EQ(job.headers.size(), 2u);
        std::string headers = std::to_string(job.headers[0]) + "," + std::to_string(job.headers[1]);
        const auto rows = database.rows(
            "select d.ObjectID, d.FileID, d.OwnerID as DetailOwner, h.OwnerID as HeaderOwner, f.OwnerID as FileOwner "
            "from t_detail d join t_header h on h.ObjectID = d.HeaderID join t_file f on f.ObjectID = d.FileID where "
            "d.HeaderID in (" + headers + ")");
        ASSERT_EQ(rows.size(), 6u);
        for (const Row& row : rows) {
            // insert returns false in second when the id was already seen, which means a detail or
            // file row turned up in two jobs.
            EXPECT_TRUE(details.insert(row.at("ObjectID")).second) << "detail in two jobs";
            EXPECT_TRUE(fileRows.insert(row.at("FileID")).second) << "file row in two jobs";
            EXPECT_EQ(row.at("DetailOwner"), row.at("HeaderOwner"));
            EXPECT_EQ(row.at("FileOwner"), row.at("HeaderOwner"));
        }
        // All headers of one job must share a single EntryTime.
        EXPECT_EQ(database.number("select count(distinct EntryTime) from t_header where HeaderID = '" + jobNumber + "'"),
                  1);
    }
    // 4 runners times 3 rounds times 6 details gives 72 distinct details.
    EXPECT_EQ(details.size(), runners.size() * kRounds * 6);
    // Nothing was written that no job holds.
    EXPECT_EQ(database.number("select count(*) from t_header where HeaderID IS NULL"), 0);
    // Every t_file row must be referenced by some detail of these jobs, so no orphan file rows
    // remain.
    EXPECT_EQ(database.number("select count(*) from t_file"), static_cast<long>(fileRows.size()));
}

}  // namespace
}  // namespace registration_test
