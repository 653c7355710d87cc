/*
 * Tests timerInterval for both schedule kinds at fixed local times under a zone with no daylight
 * saving. TimeOfDay waits until the next occurrence strictly after now, ignoring any fraction of
 * the current second. Cycle waits hours × 3600 + minutes × 60 seconds, in milliseconds, and zero
 * gives no timer.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "Schedule.h"
#include "platform/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;
using twagent::ScheduleKind;
using twagent::ScheduleSettings;

class ScheduleTest : public testing::Test {
protected:
    void SetUp() override {
        environment.set("TZ", "JST-9");  // fixed offset, no daylight saving
        ::tzset();
    }
    void TearDown() override { ::tzset(); }

    // tm_mon 5 is June, so every case falls on 2024-06-14.
    static std::chrono::system_clock::time_point localTime(int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = 2024 - 1900;
        local.tm_mon = 5;
        local.tm_mday = 14;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&local));
    }

    twtest::ScopedEnvironment environment;
};

// Worked case: from 8:30:00 to 6:15 the next day is 24 h − 2 h 15 min = 21 h 45 min = 78300 s.
TEST_F(ScheduleTest, TimeOfDayWaitsUntilTheNextOccurrence) {
    struct Case {
        int hour, minute, second;  // now
        int atHour, atMinute;      // configured
        std::chrono::seconds expected;
    } const cases[] = {
        {12, 0, 0, 12, 0, 86400s},     // exactly now waits a whole day
        {12, 0, 1, 12, 0, 86399s},     // just past: tomorrow
        {11, 59, 59, 12, 0, 1s},
        {0, 0, 0, 23, 59, 86340s},
        {23, 59, 59, 0, 0, 1s},
        {8, 30, 0, 6, 15, 78300s},
    };
    for (const Case& c : cases) {
        const ScheduleSettings schedule{ScheduleKind::TimeOfDay, 1, 0, c.atHour, c.atMinute};
        EXPECT_EQ(twagent::timerInterval(schedule, localTime(c.hour, c.minute, c.second)), c.expected)
            << c.hour << ":" << c.minute << ":" << c.second << " -> " << c.atHour << ":" << c.atMinute;
    }
}

// At 12:00:00.999 the answer is a whole 86400 s, not 86399.001 s, so the milliseconds are dropped
// before the gap is computed.
TEST_F(ScheduleTest, FractionsOfTheCurrentSecondDoNotCount) {
    const ScheduleSettings noon{ScheduleKind::TimeOfDay, 1, 0, 12, 0};
    EXPECT_EQ(twagent::timerInterval(noon, localTime(12, 0, 0) + 999ms), std::chrono::milliseconds(86400s));
}

// Fields follow the order kind, cycle hours, cycle minutes, time hour, time minute. Worked case:
// 24 h 59 min = 89940 s = 89940000 ms.
TEST_F(ScheduleTest, CycleIsHoursAndMinutesAndZeroArmsNothing) {
    struct Case {
        int hours, minutes;
        std::optional<std::chrono::milliseconds> expected;
    } const cases[] = {
        {1, 0, 3600000ms}, {0, 1, 60000ms}, {2, 30, 9000000ms}, {24, 59, 89940000ms}, {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const ScheduleSettings schedule{ScheduleKind::Cycle, c.hours, c.minutes, 12, 0};
        EXPECT_EQ(twagent::timerInterval(schedule, localTime(9, 0, 0)), c.expected) << c.hours << "h" << c.minutes;
    }
}

}  // namespace
