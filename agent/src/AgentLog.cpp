/*
 * Formats each event as one local-time line and appends it to the log under a mutex, opening and
 * closing the file for every line. When the caller asks, the file is first checked against the
 * size limit and rotated.
 */
#include "AgentLog.h"

#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "LogRotation.h"

namespace twagent {

AgentLog::AgentLog(std::filesystem::path logFile, std::uintmax_t limitBytes, WallClock clock)
    : file_(std::move(logFile)), limitBytes_(limitBytes), clock_(std::move(clock)) {}

std::string AgentLog::formatLine(std::chrono::system_clock::time_point when, LogLevel level,
                                 std::string_view message) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::ostringstream line;
    line << std::put_time(&local, "[%Y/%m/%d %H:%M:%S]") << ' '
         << (level == LogLevel::Error ? "ERROR" : "INFO") << " => " << message << '\n';
    return line.str();
}

void AgentLog::write(LogLevel level, std::string_view message, Rotation rotation) {
    std::lock_guard lock(mutex_);
    // The time is taken before any rotation, so the line keeps the moment it was requested even if
    // rotating takes a while.
    const std::string line = formatLine(clock_(), level, message);
    // Only lines passed Rotation::Check rotate, such as the agent start line and each setting's
    // start line.
    if (rotation == Rotation::Check) rotateIfTooLarge();
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line;
    out.close();
    // Closing first makes the stream state also reflect a failed final flush.
    if (!out) std::cerr << "TarnwickClientAgentSv: cannot write " << file_.string() << ": " << line << std::flush;
}

void AgentLog::rotateIfTooLarge() {
    if (!logNeedsRotation(file_, limitBytes_)) return;
    try {
        rotateLog(file_);
    } catch (const std::filesystem::filesystem_error& failure) {
        // The line still goes into the current file; the next check tries again.
        std::cerr << "TarnwickClientAgentSv: cannot rotate " << file_.string() << ": " << failure.what()
                  << std::endl;
    }
}

}  // namespace twagent
