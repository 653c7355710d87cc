#pragma once
// Rotation of the agent log into ten numbered slots beside it:
// TarnwickClientAgent.log -> TarnwickClientAgent0.log ... TarnwickClientAgent9.log.

#include <cstdint>
#include <filesystem>

namespace twagent {

// True when the log is larger than `limitBytes`.
bool logNeedsRotation(const std::filesystem::path& logFile, std::uintmax_t limitBytes);

// Renames the log to the lowest free digit slot; when all ten are taken, to the
// slot written longest ago (the lowest digit on equal times), replacing it, and
// appends a line feed to the renamed file so that its time is fresh.
// Returns the slot's path; throws std::filesystem::filesystem_error.
std::filesystem::path rotateLog(const std::filesystem::path& logFile);

}  // namespace twagent
