/*
 * Decides when the log is too large and moves it into one of ten numbered slot files beside it.
 * Free slots are preferred; otherwise the least recently written slot is overwritten.
 */
#include "LogRotation.h"

#include <array>
#include <fstream>
#include <optional>
#include <string>

namespace twagent {
namespace fs = std::filesystem;

namespace {

// For "log/TarnwickClientAgent.log" and digit 3 this gives "log/TarnwickClientAgent3.log".
fs::path slotPath(const fs::path& logFile, int digit) {
    return logFile.parent_path() /
           (logFile.stem().string() + std::to_string(digit) + logFile.extension().string());
}

}  // namespace

bool logNeedsRotation(const fs::path& logFile, std::uintmax_t limitBytes) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(logFile, error);
    // A missing or unreadable log never needs rotation, and a log of exactly the limit does not
    // either.
    return !error && size > limitBytes;
}

fs::path rotateLog(const fs::path& logFile) {
    std::array<std::optional<fs::file_time_type>, 10> slotTimes;
    for (int digit = 0; digit < 10; ++digit) {
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(slotPath(logFile, digit), error);
        if (!error) slotTimes[digit] = written;
    }

    int chosen = -1;
    for (int digit = 0; digit < 10 && chosen < 0; ++digit) {
        if (!slotTimes[digit]) chosen = digit;
    }
    const bool allTaken = chosen < 0;
    if (allTaken) {
        chosen = 0;
        for (int digit = 1; digit < 10; ++digit) {
            if (*slotTimes[digit] < *slotTimes[chosen]) chosen = digit;
        }
    }

    fs::path slot = slotPath(logFile, chosen);
    // rename replaces an existing slot file. A failure throws filesystem_error to the caller and
    // leaves the log where it is.
    fs::rename(logFile, slot);
    if (allTaken) std::ofstream(slot, std::ios::app | std::ios::binary) << '\n';
    return slot;
}

}  // namespace twagent
