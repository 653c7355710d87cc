/*
 * Reads both schedules and the log size from the SYSTEM section. Keys are numbered by setting
 * (ExecStyle1, ExecStyle2, ...), and each missing or out-of-range value is replaced by its
 * default.
 */
#include "AgentSettings.h"

#include <string>

#include "ProfileValues.h"

namespace twagent {
namespace {

constexpr std::string_view kSection = "SYSTEM";

ScheduleSettings readSchedule(const twplatform::PrivateProfile& profile, int setting) {
    const std::string n = std::to_string(setting);
    const ScheduleSettings defaults;
    ScheduleSettings schedule;
    // The kind accepts only 0 or 1, so the cast always names a ScheduleKind. Any other value gives
    // Cycle.
    schedule.kind = static_cast<ScheduleKind>(readInteger(profile, kSection, "ExecStyle" + n, 0, 0, 1));
    // A cycle of 0 hours and 0 minutes is accepted here, and timerInterval treats it as no timer
    // at all.
    schedule.cycleHours = readInteger(profile, kSection, "ExecCycleHour" + n, defaults.cycleHours, 0, 24);
    schedule.cycleMinutes = readInteger(profile, kSection, "ExecCycleMin" + n, defaults.cycleMinutes, 0, 59);
    schedule.timeHour = readInteger(profile, kSection, "ExecTimeHour" + n, defaults.timeHour, 0, 23);
    schedule.timeMinute = readInteger(profile, kSection, "ExecTimeMin" + n, defaults.timeMinute, 0, 59);
    return schedule;
}

}  // namespace

AgentSettings readAgentSettings(const twplatform::PrivateProfile& profile) {
    AgentSettings settings;
    for (int setting = 1; setting <= kSettingCount; ++setting) {
        settings.schedules[setting - 1] = readSchedule(profile, setting);
    }
    settings.logSizeMegabytes = readInteger(profile, kSection, "LogSize", settings.logSizeMegabytes, 1, 10);
    return settings;
}

}  // namespace twagent
