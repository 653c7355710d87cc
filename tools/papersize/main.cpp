// tarnwick-papersize: tells administrators which paper size each drawing
// classifies as, and why a drawing could not be measured.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "DrawingMeasurement.h"
#include "PaperSizeOptions.h"

namespace {

constexpr int kAllMeasured = 0;
constexpr int kSomeNotMeasured = 1;
// Status 2 is kept for command-line errors, so scripts can tell a wrong call from a drawing that
// could not be measured.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const PaperSizeOptionsResult parsed = ParsePaperSizeOptions(arguments);
    if (!parsed.options) {
        std::cerr << "tarnwick-papersize: " << parsed.error << "\n\n" << kPaperSizeUsage;
        return kUsageError;
    }
    if (parsed.options->help) {
        std::cout << kPaperSizeUsage;
        return kAllMeasured;
    }
    int exitCode = kAllMeasured;
    // Files are measured and printed in the order given; a failure does not stop the rest, it only
    // marks the exit status.
    for (const std::string& path : parsed.options->files) {
        const DrawingMeasurement measurement = MeasureDrawing(path, parsed.options->margin);
        std::cout << FormatMeasurementLine(path, measurement) << '\n';
        if (measurement.code != 0) {
            exitCode = kSomeNotMeasured;
        }
    }
    std::cout.flush();
    // A write that failed, for example to a closed pipe or a full disk, makes the status 1 even
    // when every file was measured.
    return std::cout ? exitCode : kSomeNotMeasured;
}
