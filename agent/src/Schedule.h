#pragma once
// When a setting next runs. The delay is computed once per arming from the
// wall clock; the wait itself runs on the monotonic clock.

#include <chrono>
#include <functional>
#include <optional>

#include "AgentSettings.h"

namespace twagent {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Time-of-day kind: from `now` to today's configured local time (second 0),
// plus a day when that is already past; exactly now waits a whole day.
// Cycle kind: hours and minutes; nullopt when both are 0 (never by schedule).
std::optional<std::chrono::milliseconds> timerInterval(const ScheduleSettings& schedule,
                                                       std::chrono::system_clock::time_point now);

}  // namespace twagent
