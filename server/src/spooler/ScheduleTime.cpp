/*
 * Parses a schedule time by hand. Each field is read as digits with readNumber, and each separator
 * is checked with skip. The fields are then range-checked and turned into a time point through
 * mktime, in the local zone.
 */
#include "spooler/ScheduleTime.h"

#include <charconv>
#include <ctime>

namespace tarnwickd::spooler {

namespace {

// Reads digits at position; at most maxDigits of them.
std::optional<int> readNumber(std::string_view text, std::size_t& position, std::size_t maxDigits) {
    // Stops at the first non-digit or after maxDigits. With the widths used here (at most 4), the
    // value always fits an int.
    const std::size_t start = position;
    while (position < text.size() && position - start < maxDigits && text[position] >= '0' && text[position] <= '9') {
        ++position;
    }
    if (position == start) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + start, text.data() + position, value);
    return value;
}

bool skip(std::string_view text, std::size_t& position, std::string_view separators) {
    // Consumes exactly one character when it is one of the separators, and returns false at the
    // end of the text.
    if (position >= text.size() || separators.find(text[position]) == std::string_view::npos) return false;
    ++position;
    return true;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parseScheduleTime(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::size_t at = 0;
    std::tm local{};
    const auto year = readNumber(text, at, 4);
    if (!year || !skip(text, at, "/-")) return std::nullopt;
    const auto month = readNumber(text, at, 2);
    if (!month || !skip(text, at, "/-")) return std::nullopt;
    const auto day = readNumber(text, at, 2);
    if (!day || !skip(text, at, " T")) return std::nullopt;
    const auto hour = readNumber(text, at, 2);
    if (!hour || !skip(text, at, ":")) return std::nullopt;
    const auto minute = readNumber(text, at, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    int millisecond = 0;
    // Seconds and the fraction are both optional, but a colon or a dot must be followed by digits.
    if (skip(text, at, ":")) {
        const auto seconds = readNumber(text, at, 2);
        if (!seconds) return std::nullopt;
        second = *seconds;
        if (skip(text, at, ".")) {
            const std::size_t start = at;
            const auto fraction = readNumber(text, at, 3);
            if (!fraction) return std::nullopt;
            // The fraction is scaled by how many digits it has: ".5" gives 500 ms, ".05" gives 50,
            // ".123" gives 123.
            millisecond = *fraction * (at - start == 1 ? 100 : at - start == 2 ? 10 : 1);
        }
    }
    // Any text left over fails the parse. Day 31 passes for every month, and mktime then
    // normalizes it, so a February 31 rolls over into March. Hour 24 is rejected.
    if (at != text.size() || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = second;
    // A tm_isdst of -1 lets mktime decide daylight saving from the local zone.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // mktime returns -1 when the local time cannot be represented.
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millisecond);
}

}  // namespace tarnwickd::spooler
