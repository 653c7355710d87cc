#pragma once
// The agent settings file (section SYSTEM): the two schedules and the log size.

#include <array>
#include <cstdint>

#include "twplatform/PrivateProfile.h"

namespace twagent {

inline constexpr int kSettingCount = 2;

enum class ScheduleKind { Cycle = 0, TimeOfDay = 1 };

struct ScheduleSettings {
    ScheduleKind kind = ScheduleKind::Cycle;
    int cycleHours = 1;    // 0..24
    int cycleMinutes = 0;  // 0..59
    int timeHour = 12;     // 0..23
    int timeMinute = 0;    // 0..59
};

struct AgentSettings {
    std::array<ScheduleSettings, kSettingCount> schedules{};
    int logSizeMegabytes = 2;  // 1..10

    std::uintmax_t logSizeBytes() const { return static_cast<std::uintmax_t>(logSizeMegabytes) << 20; }
};

// A missing, empty, non-numeric or out-of-range value takes its default.
AgentSettings readAgentSettings(const twplatform::PrivateProfile& profile);

}  // namespace twagent
