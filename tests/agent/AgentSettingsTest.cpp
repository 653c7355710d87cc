/*
 * Reads agent settings from parsed profile text and tests the defaults, per-key value ranges, and
 * two helpers that clean configured values. Any value that is out of range or unreadable falls
 * back to that key's default.
 */
#include <gtest/gtest.h>

#include "AgentSettings.h"
#include "ProfileValues.h"

namespace {

using twagent::readAgentSettings;
using twagent::ScheduleKind;
using twplatform::PrivateProfile;

TEST(AgentSettings, DefaultsWithoutAFile) {
    // Empty text gives both schedules a 1-hour cycle with a 12:00 time of day, and a 2 MB log (2 ×
    // 1024 × 1024 bytes).
    const twagent::AgentSettings settings = readAgentSettings(PrivateProfile::parse(""));
    for (const auto& schedule : settings.schedules) {
        EXPECT_EQ(schedule.kind, ScheduleKind::Cycle);
        EXPECT_EQ(schedule.cycleHours, 1);
        EXPECT_EQ(schedule.cycleMinutes, 0);
        EXPECT_EQ(schedule.timeHour, 12);
        EXPECT_EQ(schedule.timeMinute, 0);
    }
    EXPECT_EQ(settings.logSizeMegabytes, 2);
    EXPECT_EQ(settings.logSizeBytes(), 2u * 1024 * 1024);
}

// A leading number is taken even with trailing text ("7 hours" gives 7, "+3" gives 3). Values
// outside 0 to 24, empty text, non-numeric text and overflow all give the default of 1.
TEST(AgentSettings, ValuesInRangeAreTakenAndOthersTakeTheirDefault) {
    struct ValueCase {
        const char* text;
        int cycleHours;  // what ExecCycleHour1=<text> reads as
    } const cases[] = {
        {"0", 0}, {"24", 24}, {"25", 1}, {"-1", 1}, {"", 1}, {"abc", 1},
        {"7 hours", 7}, {"+3", 3}, {"99999999999999999999", 1},
    };
    for (const ValueCase& c : cases) {
        const auto settings = readAgentSettings(PrivateProfile::parse(std::string("[SYSTEM]\nExecCycleHour1=") + c.text));
        EXPECT_EQ(settings.schedules[0].cycleHours, c.cycleHours) << "ExecCycleHour1=" << c.text;
    }
}

// The section matches in lower case. ExecCycleMin 60, ExecTimeHour 24, ExecTimeMin -5 and LogSize
// 11 each fall back to their defaults. Cycle hours accept 24 but the time-of-day hour does not.
TEST(AgentSettings, EachKeyHasItsOwnRange) {
    const auto settings = readAgentSettings(PrivateProfile::parse(
        "[system]\n"
        "ExecStyle1=1\nExecTimeHour1=23\nExecTimeMin1=59\nExecCycleMin1=60\n"
        "ExecStyle2=2\nExecCycleHour2=0\nExecCycleMin2=0\nExecTimeHour2=24\nExecTimeMin2=-5\n"
        "LogSize=11\n"));
    EXPECT_EQ(settings.schedules[0].kind, ScheduleKind::TimeOfDay);
    EXPECT_EQ(settings.schedules[0].timeHour, 23);
    EXPECT_EQ(settings.schedules[0].timeMinute, 59);
    EXPECT_EQ(settings.schedules[0].cycleMinutes, 0);
    EXPECT_EQ(settings.schedules[1].kind, ScheduleKind::Cycle);
    EXPECT_EQ(settings.schedules[1].cycleHours, 0);
    EXPECT_EQ(settings.schedules[1].cycleMinutes, 0);
    EXPECT_EQ(settings.schedules[1].timeHour, 12);
    EXPECT_EQ(settings.schedules[1].timeMinute, 0);
    EXPECT_EQ(settings.logSizeMegabytes, 2);
}

// Quotes are removed only when the text both starts and ends with one and is at least two
// characters long. Backslashes become slashes only in relative paths.
TEST(ProfileValues, QuotesAndPaths) {
    EXPECT_EQ(twagent::withoutSurroundingQuotes("\"/opt/a b/x\""), "/opt/a b/x");
    EXPECT_EQ(twagent::withoutSurroundingQuotes("\"half"), "\"half");
    EXPECT_EQ(twagent::withoutSurroundingQuotes("\""), "\"");
    EXPECT_EQ(twagent::withoutSurroundingQuotes("plain"), "plain");
    EXPECT_EQ(twagent::configuredPath("bin\\tool"), "bin/tool");
    EXPECT_EQ(twagent::configuredPath("/odd\\name"), "/odd\\name");
}

}  // namespace
