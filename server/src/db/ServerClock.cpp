/*
 * Renders a time point as local time in the form "YYYY/MM/DD HH:MM:SS.mmm", the same form as the
 * ModifyTime default in the schema.
 */
#include "db/ServerClock.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace tarnwickd::db {

std::string formatServerTime(std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    // The milliseconds are the remainder below the whole second: a time ending in 05.042 gives 42,
    // which is padded to ".042".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const auto whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&whole, &local);
    std::ostringstream text;
    text << std::put_time(&local, "%Y/%m/%d %H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << millis;
    return text.str();
}

}  // namespace tarnwickd::db
