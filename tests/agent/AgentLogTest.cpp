/*
 * Tests the agent log: line format, appending with an injected clock, whole lines under concurrent
 * writers, size-based rotation only on request, and how numbered rotation slots are chosen. SetUp
 * pins the local time zone, so at() and the log's time stamps describe the same wall-clock fields.
 * Rotated files are TarnwickClientAgent0.log to TarnwickClientAgent9.log beside the log.
 * fillAllSlots sets their write times, so each test decides which slot counts as oldest.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "AgentLog.h"
#include "AgentTestFiles.h"
#include "LogRotation.h"
#include "platform/ScopedEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using twagent::AgentLog;
using twagent::LogLevel;
using twagent::Rotation;

class AgentLogTest : public testing::Test {
protected:
    void SetUp() override {
        // JST-9 is a fixed offset with no daylight saving. The expected strings then match the
        // fields given to at() only because formatLine renders in the zone that mktime used.
        environment.set("TZ", "JST-9");
        ::tzset();
    }
    void TearDown() override { ::tzset(); }

    // Builds a time point from local calendar fields. Months are taken 1-based and shifted for
    // std::tm, and tm_isdst = -1 leaves the daylight decision to mktime.
    static std::chrono::system_clock::time_point at(int year, int month, int day, int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&local));
    }

    // For example, slot(3) is <folder>/TarnwickClientAgent3.log.
    fs::path slot(int digit) const { return folder.path() / ("TarnwickClientAgent" + std::to_string(digit) + ".log"); }

    // Fills slots with distinct write times, slot `oldest` written longest ago.
    void fillAllSlots(int oldest) {
        // Every time lies in the past. The oldest slot gets base and each other slot gets base +
        // (10 + digit) minutes. With oldest = 6, slot 6 is at base, slot 0 at base + 10 min and
        // slot 9 at base + 19 min, so the oldest is strictly earliest.
        const auto base = fs::file_time_type::clock::now() - 1h;
        for (int digit = 0; digit < 10; ++digit) {
            twtest::writeText(slot(digit), "old " + std::to_string(digit));
            fs::last_write_time(slot(digit), base + std::chrono::minutes(digit == oldest ? 0 : 10 + digit));
        }
    }

    twtest::ScopedEnvironment environment;
    twplatform::TemporaryFolder folder = twplatform::TemporaryFolder::create("agent-log-test-");
    fs::path logFile = folder.path() / "TarnwickClientAgent.log";
};

// Fields are zero-padded as [YYYY/MM/DD HH:MM:SS] LEVEL => text, and UTF-8 text passes through
// unchanged.
TEST_F(AgentLogTest, LineFormat) {
    EXPECT_EQ(AgentLog::formatLine(at(2024, 3, 5, 7, 8, 9), LogLevel::Info, "開始"),
              "[2024/03/05 07:08:09] INFO => 開始\n");
    EXPECT_EQ(AgentLog::formatLine(at(2024, 12, 31, 23, 59, 59), LogLevel::Error, "x"),
              "[2024/12/31 23:59:59] ERROR => x\n");
}

TEST_F(AgentLogTest, AppendsLinesWithTheInjectedTime) {
    // The second argument is the size limit in bytes (1 MiB here). The third is the clock the log
    // asks for each line's time.
    AgentLog log(logFile, 1 << 20, [] { return at(2024, 6, 14, 12, 0, 0); });
    log.info("one");
    log.error("two");
    EXPECT_EQ(twtest::readText(logFile),
              "[2024/06/14 12:00:00] INFO => one\n[2024/06/14 12:00:00] ERROR => two\n");
}

// Four threads write 50 lines each, 200 lines in all, each line being 200 copies of one letter. A
// line whose body mixes letters would show interleaved writes.
TEST_F(AgentLogTest, LinesFromSeveralThreadsStayWhole) {
    AgentLog log(logFile, 1 << 30);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int n = 0; n < 50; ++n) log.info(std::string(200, static_cast<char>('a' + t)));
        });
    }
    for (auto& writer : writers) writer.join();
    std::istringstream lines(twtest::readText(logFile));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::string body = line.substr(line.find(" => ") + 4);
        EXPECT_EQ(body, std::string(200, body.front()));
    }
    EXPECT_EQ(count, 200);
}

// The file starts at exactly 100 bytes with a limit of 100. Rotation needs a file larger than the
// limit and a line that passes Rotation::Check. The check happens before the line is written, so
// the asking line starts the new file alone.
TEST_F(AgentLogTest, RotatesOnlyLargerFilesAndOnlyWhenTheLineAsks) {
    twtest::writeText(logFile, std::string(100, 'x'));
    AgentLog log(logFile, 100);
    log.info("at the limit", Rotation::Check);
    EXPECT_FALSE(fs::exists(slot(0)));
    log.info("over the limit, not asking");
    EXPECT_FALSE(fs::exists(slot(0)));
    log.info("asking", Rotation::Check);
    ASSERT_TRUE(fs::exists(slot(0)));
    EXPECT_TRUE(twtest::readText(slot(0)).find("over the limit") != std::string::npos);
    EXPECT_EQ(twtest::countOf(twtest::readText(logFile), "\n"), 1u);
    EXPECT_TRUE(twtest::readText(logFile).ends_with("INFO => asking\n"));
}

// Slots 0 and 2 are taken, so slot 1 is the lowest free one. A name with a non-digit in the slot
// position, like X1, is not a slot. The current log is moved, not copied.
TEST_F(AgentLogTest, TakesTheLowestFreeSlot) {
    twtest::writeText(slot(0), "zero");
    twtest::writeText(slot(2), "two");
    twtest::writeText(folder.path() / "TarnwickClientAgentX1.log", "not a slot");
    twtest::writeText(logFile, "current");
    EXPECT_EQ(twagent::rotateLog(logFile), slot(1));
    EXPECT_EQ(twtest::readText(slot(1)), "current");
    EXPECT_EQ(twtest::readText(slot(0)), "zero");
    EXPECT_FALSE(fs::exists(logFile));
}

// When all ten slots are full, the oldest is overwritten and the moved text gains a trailing line
// feed. Oldest values 0, 6 and 9 cover the first, a middle and the last digit.
TEST_F(AgentLogTest, WithTenSlotsTheOldestIsReplacedAndGetsALineFeed) {
    for (const int oldest : {0, 6, 9}) {
        fillAllSlots(oldest);
        twtest::writeText(logFile, "current");
        EXPECT_EQ(twagent::rotateLog(logFile), slot(oldest));
        EXPECT_EQ(twtest::readText(slot(oldest)), "current\n");
        for (int digit = 0; digit < 10; ++digit) {
            if (digit != oldest) {
                EXPECT_EQ(twtest::readText(slot(digit)), "old " + std::to_string(digit));
            }
        }
    }
}

// Slots 0 to 2 are 5 minutes newer and slots 3 to 9 share the earliest time, so the tie goes to
// the lowest digit, 3.
TEST_F(AgentLogTest, EqualTimesReplaceTheLowestDigit) {
    const auto same = fs::file_time_type::clock::now() - 1h;
    for (int digit = 0; digit < 10; ++digit) {
        twtest::writeText(slot(digit), "old");
        fs::last_write_time(slot(digit), digit < 3 ? same + 5min : same);
    }
    twtest::writeText(logFile, "current");
    EXPECT_EQ(twagent::rotateLog(logFile), slot(3));
}

// The log holds (1 << 20) + 1 bytes against a 1 MiB limit, so Check rotates. Slot 4 is the oldest
// and receives those bytes plus one line feed, (1 << 20) + 2 in all.
TEST_F(AgentLogTest, WithTenSlotsAndLogSizeOneTheNextRotationReplacesTheOldest) {
    fillAllSlots(4);
    twtest::writeText(logFile, std::string((1 << 20) + 1, 'x'));
    AgentLog log(logFile, std::uintmax_t{1} << 20);
    log.info("☆☆設定1 起動コマンドの実行開始☆☆", Rotation::Check);
    EXPECT_EQ(fs::file_size(slot(4)), (1u << 20) + 2);
    EXPECT_EQ(twtest::readText(slot(5)), "old 5");
    EXPECT_TRUE(twtest::readText(logFile).ends_with("INFO => ☆☆設定1 起動コマンドの実行開始☆☆\n"));
}

// The parent folder does not exist, so the line cannot be written to the file. Capturing must
// start before the write.
TEST_F(AgentLogTest, UnwritableLogGoesToStandardError) {
    AgentLog log(folder.path() / "missing" / "agent.log", 1 << 20);
    testing::internal::CaptureStderr();
    log.error("kept");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR => kept"), std::string::npos);
}

}  // namespace
