/*
 * Formats the current wall-clock time in the local time zone with a strftime pattern.
 */
#include "util/TimeStamp.h"

#include <chrono>
#include <ctime>

namespace tarnwickd::util {

std::string localTimeText(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the result and its terminator would not fit in 64 bytes, so an
    // overlong result comes back as an empty string.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace tarnwickd::util
