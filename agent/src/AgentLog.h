#pragma once
// The agent's log file. One line per event:
//   "[YYYY/MM/DD hh:mm:ss] INFO => message"
// opened for appending, written and closed for every line, so that the file can
// be read, moved or deleted while the agent runs. Lines from both settings'
// workers and the main thread are serialised.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "Schedule.h"

namespace twagent {

enum class LogLevel { Info, Error };

// Whether the line first checks the file size and rotates the file.
enum class Rotation { Skip, Check };

class AgentLog {
public:
    AgentLog(std::filesystem::path logFile, std::uintmax_t limitBytes,
             WallClock clock = std::chrono::system_clock::now);

    // A line that cannot be written goes to standard error instead, so that
    // nothing is lost.
    void write(LogLevel level, std::string_view message, Rotation rotation = Rotation::Skip);
    void info(std::string_view message, Rotation rotation = Rotation::Skip) {
        write(LogLevel::Info, message, rotation);
    }
    void error(std::string_view message, Rotation rotation = Rotation::Skip) {
        write(LogLevel::Error, message, rotation);
    }

    const std::filesystem::path& file() const noexcept { return file_; }

    // "[%04d/%02d/%02d %02d:%02d:%02d] %s => %s\n" in local time.
    static std::string formatLine(std::chrono::system_clock::time_point when, LogLevel level,
                                  std::string_view message);

private:
    void rotateIfTooLarge();

    std::mutex mutex_;
    std::filesystem::path file_;
    std::uintmax_t limitBytes_;
    WallClock clock_;
};

}  // namespace twagent
