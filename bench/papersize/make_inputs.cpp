// papersize-bench-inputs DIR [PDF_MEGABYTES [TIFF_COUNT]]
// Writes DIR/box-near-start.pdf, DIR/box-near-end.pdf and DIR/tiffs/NNNN.tif.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "BenchInputs.h"

int main(int argc, char** argv) {
    // With no directory this prints the usage line and exits 2; with "--help" it prints the same
    // line and exits 0.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::cout << "Usage: papersize-bench-inputs DIR [PDF_MEGABYTES (200) [TIFF_COUNT (1000)]]\n";
        return argc < 2 ? 2 : 0;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // The value is in mebibytes; shifting left by 20 gives bytes, so the default 200 becomes
        // 209,715,200.
        const std::uint64_t megabytes = argc > 2 ? std::stoull(argv[2]) : 200;
        const int tiffCount = argc > 3 ? std::stoi(argv[3]) : 1000;
        std::filesystem::create_directories(folder / "tiffs");
        using papersize_bench::BoxPlace;
        papersize_bench::WriteLargePdf(folder / "box-near-start.pdf", megabytes << 20, BoxPlace::NearStart);
        papersize_bench::WriteLargePdf(folder / "box-near-end.pdf", megabytes << 20, BoxPlace::NearEnd);
        const std::filesystem::path first = folder / "tiffs" / "0000.tif";
        // Only the first TIFF is produced by WriteSmallTiff; the rest are byte copies of it.
        papersize_bench::WriteSmallTiff(first);
        for (int i = 1; i < tiffCount; ++i) {
            const std::string number = std::to_string(i);
            // Zero-pads the number to four digits, so i = 7 names "0007.tif"; existing files are
            // overwritten.
            std::filesystem::copy_file(first, folder / "tiffs" / (std::string(4 - number.size(), '0') + number + ".tif"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    } catch (const std::exception& error) {
        // Bad numbers from stoull or stoi and filesystem errors all end here with exit code 1.
        std::cerr << "papersize-bench-inputs: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
