// The conversion of one CSV plot list in-process (no program start), when
// TARNWICK_BENCH_CSV names the list (compare.sh generates one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "jobcore/CCsvPlotFileConverter.h"

namespace {

// The list TARNWICK_BENCH_CSV names; null (and the benchmark skipped) when none.
const char* benchList(benchmark::State& state) {
    const char* list = std::getenv("TARNWICK_BENCH_CSV");
    if (list == nullptr) state.SkipWithError("TARNWICK_BENCH_CSV names no list");
    return list;
}

void BM_ReadCsv(benchmark::State& state) {
    const char* list = benchList(state);
    if (list == nullptr) return;
    for (auto _ : state) {
        CCsvPlotFileConverter converter;
        benchmark::DoNotOptimize(converter.ReadCSVFile(list));
    }
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_ReadAndConvertCsv(benchmark::State& state) {
    const char* list = benchList(state);
    if (list == nullptr) return;
    for (auto _ : state) {
        CCsvPlotFileConverter converter;
        converter.SetCheckExtArray("tif,pdf");
        if (!converter.ReadCSVFile(list)) {
            state.SkipWithError("the list cannot be read");
            return;
        }
        const std::string written = converter.ConvertKelvaneFile();
        state.PauseTiming();
        std::filesystem::remove(written);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndConvertCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
