/*
 * Writes exchange-log lines. write formats a record into one line and note passes its text
 * unchanged, and both go through emit. emit stamps the line with the server time and, under one
 * lock, copies it to standard error when asked. It then appends the line to a per-day file, which
 * is reopened when the day changes.
 */
#include "log/ExchangeLog.h"

#include <iostream>

#include "db/ServerClock.h"

namespace tarnwickd::log {

ExchangeLog::ExchangeLog(std::filesystem::path folder, bool toStandardError)
    : m_folder(std::move(folder)), m_toStandardError(toStandardError) {
    // A folder that cannot be created is not an error here; later opens fail, and lines then reach
    // only standard error, if that is enabled.
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
}

void ExchangeLog::write(const ExchangeRecord& record) {
    std::string line = record.peer + " " + record.provider + " " + record.service +
                       " user=" + (record.user.empty() ? "-" : record.user) +
                       " success=" + (record.success ? "true" : "false") + " " +
                       std::to_string(record.milliseconds) + "ms";
    if (!record.failure.empty()) line += " : " + record.failure;
    emit(line);
}

void ExchangeLog::note(const std::string& text) { emit(text); }

void ExchangeLog::emit(const std::string& text) {
    const std::string stamp = db::serverNow();
    const std::string line = stamp + " " + text + "\n";
    std::lock_guard guard(m_lock);
    if (m_toStandardError) std::cerr << line << std::flush;
    // "YYYY/MM/DD" -> "YYYYMMDD": one file per day.
    std::string day = stamp.substr(0, 4) + stamp.substr(5, 2) + stamp.substr(8, 2);
    // A file that failed to open is also retried here, so every line tries the open again.
    if (day != m_currentDay || !m_file.is_open()) {
        m_file.close();
        // Resets any failure bits left by a failed open or write before the next open.
        m_file.clear();
        m_file.open(m_folder / ("tarnwickd-" + day + ".log"), std::ios::app);
        m_currentDay = std::move(day);
    }
    if (m_file) m_file << line << std::flush;
}

}  // namespace tarnwickd::log
