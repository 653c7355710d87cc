/*
 * Appends timestamped, levelled lines to one log file, chosen at construction or through
 * SetLogFileName. It also remembers the most severe level successfully written, so
 * GetMaxErrorLevel can report it as an error code. Lower level numbers are more severe, and
 * WriteLog drops anything above 4 before formatting the message.
 */
#include "jobcore/DIzizLogger.h"

#include <unistd.h>

#include <array>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "support/LocalClock.h"
#include "support/PrintfFormat.h"
#include "twplatform/ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLowestWrittenLevel = 4;  // 5 (debug) and 6 (all) are never written

bool canAppendTo(const fs::path& path) {
    std::ofstream probe(path, std::ios::app | std::ios::binary);
    return probe.is_open();
}

}  // namespace

DIzizLogger::DIzizLogger() : m_path((twplatform::programFolder() / "PlotLogger.log").string()) {}

DIzizLogger::DIzizLogger(const std::string& name) { SetLogFileName(name, false); }

// Clamps the level into the table, so -3 gets the FATAL label and 9 gets the ALL label. Levels 1
// and 2 share the ERROR label.
const char* DIzizLogger::LevelLabel(int level) {
    static constexpr std::array<const char*, 7> kLabels = {
        "FATAL =>", "ERROR =>", "ERROR =>", "WARNING =>", "INFO  =>", "DEBUG =>", "ALL   =>"};
    if (level < 0) return kLabels.front();
    if (level >= static_cast<int>(kLabels.size())) return kLabels.back();
    return kLabels[static_cast<std::size_t>(level)];
}

bool DIzizLogger::SetLogFileName(const std::string& name, bool useAsIs) {
    std::error_code ec;
    if (useAsIs) {
        m_path = name;
    } else {
        const fs::path given(name);
        // A name that exists keeps its own folder; otherwise the program folder is used. Either
        // way the file goes in a "Comlog" subfolder with ".log" appended, so "run" becomes
        // "<program folder>/Comlog/run.log".
        const fs::path folder = fs::exists(given, ec) ? fs::absolute(given, ec).parent_path()
                                                      : twplatform::programFolder();
        m_path = (folder / "Comlog" / given.filename()).string() + ".log";
    }

    const bool existed = fs::exists(m_path, ec);
    const bool writable = canAppendTo(m_path);
    // Probing for append creates the file, so a file that did not exist before the probe is
    // removed again.
    if (writable && !existed) fs::remove(m_path, ec);
    return writable;
}

bool DIzizLogger::CreateErrorFolder(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path() / "Comlog";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return false;
    // Requires read, write and search permission on the folder, not just its existence.
    return ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

bool DIzizLogger::WriteLog(int level, const char* format, ...) {
    if (level > kLowestWrittenLevel) return false;
    va_list args;
    va_start(args, format);
    const std::string message = jobcore_support::formatPrintfV(format, args);
    va_end(args);
    return AppendLine_(level, message);
}

bool DIzizLogger::AppendLine_(int level, const std::string& message) {
    std::error_code ec;
    const fs::path path(m_path);
    // Parent folders are created only when the log file does not exist yet.
    if (!fs::exists(path, ec) && path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return false;
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out.is_open()) return false;
    out << jobcore_support::formatPrintf("[%s] %d %s ",
                                         jobcore_support::formatLocalTimeNow("%Y/%m/%d-%H:%M:%S").c_str(),
                                         level, LevelLabel(level))
        << message << '\n';
    out.close();
    if (!out) return false;
    // The remembered level only moves toward more severe and only after a successful write, so a
    // failed append leaves it unchanged.
    if (level < m_lowestLevel) m_lowestLevel = level;
    return true;
}

int DIzizLogger::GetMaxErrorLevel() const {
    // Level 0 or 1 gives -200, level 2 gives -100, and anything milder gives 0.
    if (m_lowestLevel <= 1) return -200;
    if (m_lowestLevel == 2) return -100;
    return 0;
}
