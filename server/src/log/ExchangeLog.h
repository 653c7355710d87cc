#pragma once
// One line per exchange, to standard error and to a daily file in the data
// folder's log/: time, peer, provider, service, user, success, milliseconds, and
// the failure text when there is one.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace tarnwickd::log {

struct ExchangeRecord {
    std::string peer;
    std::string provider;
    std::string service;
    std::string user;
    bool success = false;
    long long milliseconds = 0;
    std::string failure;
};

class ExchangeLog {
public:
    ExchangeLog(std::filesystem::path folder, bool toStandardError);

    void write(const ExchangeRecord& record);
    // A free-form line (start, stop, problems), with the same time stamp.
    void note(const std::string& text);

private:
    void emit(const std::string& line);

    std::filesystem::path m_folder;
    bool m_toStandardError;
    std::mutex m_lock;
    std::string m_currentDay;
    std::ofstream m_file;
};

}  // namespace tarnwickd::log
