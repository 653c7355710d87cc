#pragma once
// The server's local time in the form the clients write and compare dates in:
// "YYYY/MM/DD HH:MM:SS.mmm".

#include <chrono>
#include <string>

namespace tarnwickd::db {

std::string formatServerTime(std::chrono::system_clock::time_point when);
inline std::string serverNow() { return formatServerTime(std::chrono::system_clock::now()); }

}  // namespace tarnwickd::db
