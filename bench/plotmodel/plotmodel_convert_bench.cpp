// Converting plot command files against the reference server: time per drawing, the
// exchanges a conversion makes, and the same number of item_list exchanges for
// comparison. Prints markdown tables (docs/performance.md, section Plot command files).
//
//   plotmodel_convert_bench [--runs 7] [--drawings 250,500,1000,2000] [--departments 1,5]

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPlotFile.h"
#include "CountingProxy.h"
#include "dezudozi/DezudoziCipher.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/CRequest.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Defaults: 7 runs for each of 4 drawing counts and 2 department counts, giving 8 table rows.
struct Options {
    int runs = 7;
    std::vector<int> drawings{250, 500, 1000, 2000};
    std::vector<int> departments{1, 5};
};

// Splits on commas; atoi turns a non-numeric piece into 0. For example, "250,500" gives {250,
// 500}.
std::vector<int> Numbers(const char* text) {
    std::vector<int> numbers;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');) numbers.push_back(std::atoi(piece.c_str()));
    return numbers;
}

// Reads options as name/value pairs. An unknown name is skipped along with its value, and a
// trailing name without a value is ignored.
Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) options.runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--drawings") == 0) options.drawings = Numbers(argv[i + 1]);
        if (std::strcmp(argv[i], "--departments") == 0) options.departments = Numbers(argv[i + 1]);
    }
    return options;
}

// For an even count this takes the upper of the two middle values; with 4 values it returns the
// one at index 2.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The login result is discarded, so a failed sign-in only shows up later as failing exchanges.
std::unique_ptr<CRequest> SignIn(int port) {
    auto request = std::make_unique<CRequest>();
    request->connect("127.0.0.1", port);
    request->putGUImode(false);
    (void)request->login("admin", dezudozi::encodePassword("admin"), "");
    return request;
}

// CLOCK_PROCESS_CPUTIME_ID counts every thread of this process, but none of the server's time.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Conversion {
    double seconds = -1;    // wall time; negative when the conversion failed
    double cpuSeconds = 0;  // this process's processor time (the server's not counted)
};

// Parses and converts once, timing the conversion.
Conversion ConvertOnce(CRequest& request, const std::string& path) {
    CGfxNodeExForPlotFile model;
    model.SetRequest(&request);
    model.SetCheckExtArray("tif,tiff,pdf");
    // A parse failure returns the default Conversion, whose seconds is -1. Parsing happens before
    // the timers start, so it is not part of either time.
    if (model.ParseCommandXmlFile(path) != 1) return {};
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    const int converted = model.ConvertToDistributionList();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failed conversion still reports the processor time it used, but its wall time is marked
    // -1.
    return {converted == 1 ? seconds : -1, ProcessCpuSeconds() - cpuStart};
}

// The time of `count` item_list exchanges of department master data.
double ItemListTime(CRequest& request, int count) {
    const auto start = Clock::now();
    // The answers are discarded; only the time of `count` round trips matters.
    for (int i = 0; i < count; ++i) (void)request.item_list("group", "GroupID='設計部' AND DeleteFlag=0");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ReadOptions(argc, argv);
    // The drawings and plot files are written under the temporary client home.
    const auto& home = tarnwick_test::useTemporaryClientHome();
    tarnwick_test::DemoServer server;
    auto admin = SignIn(server.port());
    plotmodel_bench::AddDepartments(*admin);
    // Drawings are made once, for the largest count; smaller plot files refer only to the first
    // serials of the same set.
    const int mostDrawings = *std::max_element(options.drawings.begin(), options.drawings.end());
    plotmodel_bench::MakeDrawings(home / "drawings", mostDrawings);

    std::printf(
        "| drawings | departments | cells | conversion (median of %d) | client CPU | per drawing | per cell | "
        "exchanges | same item_lists | ratio (median per run) |\n|---|---|---|---|---|---|---|---|---|---|\n",
        options.runs);
    for (int departments : options.departments) {
        for (int drawings : options.drawings) {
            const std::string path =
                (home / ("plan-" + std::to_string(drawings) + "x" + std::to_string(departments) + ".xml")).string();
            std::ofstream(path) << plotmodel_bench::PlotFile(home / "drawings", drawings, departments);

            // A fresh proxy for each row means its count starts at zero. The sign-in exchanges are
            // then subtracted, so `exchanges` covers the conversion alone.
            plotmodel_bench::CountingProxy proxy(server.port());
            const auto counted = SignIn(proxy.port());
            const int signInExchanges = proxy.connections();
            // One failing conversion ends the whole benchmark with exit code 1.
            if (ConvertOnce(*counted, path).seconds < 0) {
                std::fprintf(stderr, "conversion failed for %s\n", path.c_str());
                return 1;
            }
            const int exchanges = proxy.connections() - signInExchanges;
            (void)counted->logout();

            // Each run times a conversion and right after it the same number of item_list
            // exchanges, so that both see the same load on the machine.
            std::vector<double> conversions;
            std::vector<double> cpuTimes;
            std::vector<double> exchangeTimes;
            std::vector<double> ratios;
            for (int run = 0; run < options.runs; ++run) {
                // Timed runs use the direct admin connection, not the proxy, so relay overhead is
                // not part of the times.
                const Conversion once = ConvertOnce(*admin, path);
                conversions.push_back(once.seconds);
                cpuTimes.push_back(once.cpuSeconds);
                exchangeTimes.push_back(ItemListTime(*admin, exchanges));
                // The ratio is taken within each run, so its median can differ from dividing the
                // two medians.
                ratios.push_back(conversions.back() / exchangeTimes.back());
            }
            const double conversion = Median(conversions);
            const double itemLists = Median(exchangeTimes);
            // Cells are drawings times departments; for example, 1000 drawings for 5 departments
            // gives 5000 cells.
            const int cells = drawings * departments;
            // Times print in milliseconds (×1e3) and per-drawing and per-cell times in
            // microseconds (×1e6 divided by the count).
            std::printf("| %d | %d | %d | %.1f ms | %.1f ms | %.1f µs | %.1f µs | %d | %.1f ms | %.2f |\n", drawings,
                        departments, cells, conversion * 1e3, Median(cpuTimes) * 1e3, conversion * 1e6 / drawings,
                        conversion * 1e6 / cells, exchanges, itemLists * 1e3, Median(ratios));
        }
    }
    (void)admin->logout();
    return 0;
}
