// A full update of a 10,000-detail job list, from the query to the painted rows, beside
// the bare execsql exchange of the same query; and what a differential update of the
// log costs when nothing is new.
//
//   bench_client_job_list [--runs 15]
//
// Starts tarnwickd with demo data in a temporary folder, enters 10 jobs of 1,000 files,
// signs the client in as the administrator on the offscreen platform (1280 × 1024) and
// prints the median of each measure over the runs.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "ClientHarness.h"
#include "JobFixture.h"
#include "LoopbackProxy.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSqlBatch.h"
#include "jobs/CHistoryListCtrl.h"
#include "jobs/CJobScreen.h"
#include "jobs/JobListQuery.h"
#include "shell/CMainFrame.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXDoc.h"
#include "shell/CResultView.h"
#include "shell/ClientSession.h"
#include "shell/Screens.h"
#include "support/DemoServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int runsFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
    }
    return 15;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFrom(argc, argv);
    client_test::prepareClientEnvironment();
    client::CNUXApp app(argc, argv);
    twplatform::setMessageBoxHandler({});

    tarnwick_test::DemoServer server;
    {
        client_test::JobFixture jobs(server.port());
        for (int job = 1; job <= 10; ++job) jobs.addMany({"admin", "K", job, "設計部"}, 1000);
    }
    client_test::LoopbackProxy proxy(server.port());
    client_test::writeClientConfig("127.0.0.1", proxy.port());
    if (!client_test::startSignedIn(app, "admin", "admin")) {
        std::fprintf(stderr, "the client did not start\n");
        return 1;
    }
    client::CMainFrame& frame = *app.mainFrame();
    client::ClientSession& session = *app.session();
    frame.document().ChangeScreen(client::kJobScreen, 0);
    client::CJobScreen& screen = *frame.mainPane()->jobScreen();

    client::JobListRequest request;
    request.administrator = true;
    const std::string query = client::buildJobListQuery(request);
    const double bare = medianMilliseconds(runs, [&] {
        session.request().execsql(CSqlBatch::Make({client::kServerTimeQuery, query}));
    });
    const double full = medianMilliseconds(runs, [&] {
        screen.Update(true);
        frame.repaint();
    });
    std::printf("job list, %d rows, median of %d runs\n", screen.list().listModel().rowCount(), runs);
    std::printf("  bare execsql exchange of the list query   %8.1f ms\n", bare);
    std::printf("  full update, query to painted rows        %8.1f ms  (%.2f x the exchange)\n", full, full / bare);

    frame.document().ChangeScreen(client::kLogScreen, 0);
    client::CJobScreen& log = *frame.mainPane()->logScreen();
    const int before = proxy.exchanges();
    const double differential = medianMilliseconds(runs, [&] { log.Update(false); });
    std::printf("  differential log update, nothing new      %8.1f ms  (%.1f exchanges each)\n", differential,
                static_cast<double>(proxy.exchanges() - before) / runs);
    twplatform::setMessageBoxHandler({});
    app.ExitInstance();
    return 0;
}
