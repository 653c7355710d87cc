/*
 * Computes how long a schedule's timer waits before it fires. This is either the fixed cycle
 * length or the delay to the next local occurrence of a time of day; a zero cycle gives no timer
 * at all.
 */
#include "Schedule.h"

#include <ctime>

namespace twagent {
namespace {

constexpr long long kSecondsPerDay = 24LL * 60 * 60;

std::chrono::seconds untilTimeOfDay(const ScheduleSettings& schedule, std::chrono::system_clock::time_point now) {
    const std::time_t nowSeconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (::localtime_r(&nowSeconds, &local) == nullptr) return std::chrono::seconds(kSecondsPerDay);
    local.tm_hour = schedule.timeHour;
    local.tm_min = schedule.timeMinute;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // daylight saving as the system decides for that moment
    // mktime applies the chosen time to today's date. With now at 13:00 and a target of 12:00, the
    // delay is -3600 seconds, raised to 82800 so the run happens tomorrow.
    const std::time_t target = std::mktime(&local);
    if (target == static_cast<std::time_t>(-1)) return std::chrono::seconds(kSecondsPerDay);
    long long delay = static_cast<long long>(target) - static_cast<long long>(nowSeconds);
    if (delay < 0) delay += kSecondsPerDay;
    // A target of exactly now waits a full day, so a run that has just fired is not repeated
    // immediately.
    if (delay == 0) delay = kSecondsPerDay;
    return std::chrono::seconds(delay);
}

}  // namespace

std::optional<std::chrono::milliseconds> timerInterval(const ScheduleSettings& schedule,
                                                       std::chrono::system_clock::time_point now) {
    if (schedule.kind == ScheduleKind::TimeOfDay) return untilTimeOfDay(schedule, now);
    if (schedule.cycleHours == 0 && schedule.cycleMinutes == 0) return std::nullopt;
    return std::chrono::hours(schedule.cycleHours) + std::chrono::minutes(schedule.cycleMinutes);
}

}  // namespace twagent
