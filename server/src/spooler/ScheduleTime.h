#pragma once
// The time a time-specified job is to print (t_header.ScheduleTime), as the clients
// write it: local time "YYYY/MM/DD HH:MM", optionally with seconds and milliseconds,
// "-" also taken between the date's parts and "T" between date and time.

#include <chrono>
#include <optional>
#include <string_view>

namespace tarnwickd::spooler {

// nullopt when the text is no such time.
std::optional<std::chrono::system_clock::time_point> parseScheduleTime(std::string_view text);

}  // namespace tarnwickd::spooler
