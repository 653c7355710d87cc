/*
 * Formats a printf-style message, then passes the finished text to the logger as "%s" so its
 * percent signs stay literal; with no logger, nothing is written.
 */
#include "csv/CsvPlotLog.h"

#include <cstdarg>

#include "jobcore/DIzizLogger.h"
#include "support/PrintfFormat.h"

namespace jobcore_csv {

void CsvPlotLog::write(int level, const char* format, ...) const {
    if (m_logger == nullptr) return;
    va_list args;
    va_start(args, format);
    const std::string line = jobcore_support::formatPrintfV(format, args);
    va_end(args);
    m_logger->WriteLog(level, "%s", line.c_str());
}

}  // namespace jobcore_csv
