#pragma once
// How the plot command file model speaks: lines into the run's plot log (none while
// no log is set) and the exception that ends a run over a forbidden character.

#include <string>

class DIzizLogger;

namespace plotmodel {

// Plot log levels the model writes.
inline constexpr int kLevelError = 1;    // the file cannot be used
inline constexpr int kLevelDropped = 2;  // a drawing dropped, an override ignored
inline constexpr int kLevelWarning = 3;  // a value cut
inline constexpr int kLevelInfo = 4;     // progress

class PlotFileReport {
public:
    explicit PlotFileReport(DIzizLogger* logger) : m_logger(logger) {}

    // Formats and writes one line at `level`.
    void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    // GfxException 10000 from "GfxNodeExForPlotFile" with the formatted message.
    [[noreturn]] static void Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    DIzizLogger* m_logger;
};

}  // namespace plotmodel
