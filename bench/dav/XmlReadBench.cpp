// GfxSax2 reading a generated plot command file: TARNWICK_BENCH_PLOT names the file
// (compare_xml.sh generates one of 10,000 drawings).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"

static void BM_ReadPlotFile(benchmark::State& state) {
    const char* path = std::getenv("TARNWICK_BENCH_PLOT");
    if (path == nullptr) {
        state.SkipWithError("set TARNWICK_BENCH_PLOT to a plot command file");
        return;
    }
    for (auto _ : state) {
        GfxNodeEx document(GfxNode::kDocument);
        GfxSax2(document).parseFile(path);
        benchmark::DoNotOptimize(document.getChildSize());
    }
}
BENCHMARK(BM_ReadPlotFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
