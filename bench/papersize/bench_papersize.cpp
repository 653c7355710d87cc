// Paper size measuring in-process: classification, the PDF scanner over a
// large file with its page box near the start and near the end, a small TIFF.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "BenchInputs.h"
#include "jobcore/CPdfFileSize.h"
#include "jobcore/CTiffFileSize.h"
#include "twplatform/TemporaryFile.h"

namespace {

constexpr std::uint64_t kPdfBytes = 64ULL << 20;

// Inputs live in one temporary folder for the whole run, made on first use.
const std::filesystem::path& InputFolder() {
    // A function-local static, so the first call builds the folder and all three inputs once (the
    // language serialises this first initialisation). Every benchmark then shares the same files
    // for the rest of the run.
    static const twplatform::TemporaryFolder folder = [] {
        twplatform::TemporaryFolder made = twplatform::TemporaryFolder::create("papersize-bench-");
        using papersize_bench::BoxPlace;
        papersize_bench::WriteLargePdf(made.path() / "start.pdf", kPdfBytes, BoxPlace::NearStart);
        papersize_bench::WriteLargePdf(made.path() / "end.pdf", kPdfBytes, BoxPlace::NearEnd);
        papersize_bench::WriteSmallTiff(made.path() / "a4.tif");
        return made;
    }();
    return folder.path();
}

// Each iteration classifies all four sizes with a zero second size. The name and direction outputs
// are reused between calls, and items processed are iterations times four.
void BM_Classify(benchmark::State& state) {
    CFileSize classifier;
    std::string name;
    int direction = 0;
    const std::array<tmSIZE, 4> sizes{{{210, 297}, {220, 300}, {889, 635}, {1300, 900}}};
    for (auto _ : state) {
        for (const tmSIZE& size : sizes) {
            benchmark::DoNotOptimize(classifier.calcPaperSize(size, tmSIZE{0, 0}, &name, &direction));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizes.size()));
}
BENCHMARK(BM_Classify);

// Reader must provide CheckFileSize(FileSizeInfo, tmSIZE) returning 0 on success; any other result
// stops the benchmark with an error.
template <typename Reader>
void MeasureFile(benchmark::State& state, const char* file, std::uint64_t bytesScanned) {
    FileSizeInfo info;
    info.path = (InputFolder() / file).string();
    Reader reader;
    for (auto _ : state) {
        if (reader.CheckFileSize(info, tmSIZE{0, 0}) != 0) {
            state.SkipWithError("measuring failed");
            break;
        }
    }
    // bytesScanned is only what gets reported per iteration. The near-start and TIFF cases pass 0,
    // so only the near-end PDF shows a throughput of 64 MiB per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesScanned));
}

void BM_PdfBoxNearStart(benchmark::State& state) {
    MeasureFile<CPdfFileSize>(state, "start.pdf", 0);
}
BENCHMARK(BM_PdfBoxNearStart);

void BM_PdfBoxNearEnd(benchmark::State& state) {
    MeasureFile<CPdfFileSize>(state, "end.pdf", kPdfBytes);
}
BENCHMARK(BM_PdfBoxNearEnd)->Unit(benchmark::kMillisecond);

void BM_TiffSmall(benchmark::State& state) {
    MeasureFile<CTiffFileSize>(state, "a4.tif", 0);
}
BENCHMARK(BM_TiffSmall);

}  // namespace

BENCHMARK_MAIN();
