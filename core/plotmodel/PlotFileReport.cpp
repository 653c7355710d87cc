/*
 * Builds each printf-style message into one finished string. It then either hands the string to
 * the run's logger or throws it as a GfxException.
 */
#include "plotmodel/PlotFileReport.h"

#include <cstdarg>

#include "dav/GfxException.h"
#include "jobcore/DIzizLogger.h"
#include "support/PrintfFormat.h"

namespace plotmodel {

namespace {

// The source the model's exceptions name, as callers and logs know it.
constexpr const char* kExceptionSource = "GfxNodeExForPlotFile";
constexpr long kExceptionCode = 10000;

}  // namespace

void PlotFileReport::Log(int level, const char* format, ...) const {
    if (m_logger == nullptr) return;
    va_list args;
    va_start(args, format);
    const std::string line = jobcore_support::formatPrintfV(format, args);
    va_end(args);
    // The built line goes through "%s", so a percent sign in file data is not read as a format a
    // second time by WriteLog.
    m_logger->WriteLog(level, "%s", line.c_str());
}

void PlotFileReport::Raise(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = jobcore_support::formatPrintfV(format, args);
    va_end(args);
    throw GfxException(kExceptionCode, std::move(message), kExceptionSource, __LINE__);
}

}  // namespace plotmodel
