/*
 * Tests DIzizSystemLogStream, an output stream in front of the system log that takes records in
 * two styles. In one, a DIzizSystemLogMessage collects text through stream() and the record is
 * written at the end of the statement. In the other, the caller sets the level, file and line with
 * SetLogLevel, SetFileName and SetLineNumber, inserts text, and then flushes. Initialize and
 * Terminate keep a use count on the stream's buffer, and a record is written only while that count
 * is above zero and the level is within the threshold. The tests check layout, thresholds,
 * counting, where failures surface, Abandon, messages built inside messages, and threads that must
 * neither block one another nor mix their records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/PosixRegex.h"
#include "core/support/SystemLogFixture.h"
#include "dav/GfxException.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobcore/DIzizSystemLogStreamBuffer.h"

namespace fs = std::filesystem;
using tarnwick_test::readLines;
using tarnwick_test::writeFile;

namespace {

constexpr const char* kModule = "jobcore.dll";

class SystemLogStreamTest : public tarnwick_test::SystemLogFixture {
protected:
    // Settings are written before each test so that Initialize can read them.
    void SetUp() override { writeSystemLogSettings(3, 1024); }
    // Calls Terminate until the use count is zero, whatever number of Initialize calls the test
    // left open.
    void TearDown() override {
        while (m_stream.buffer().GetUseCount() > 0) m_stream.Terminate();
    }

    // EL_DEBUG lets every level through except EL_OK.
    void initialize(EnumErrorLevel threshold = EL_DEBUG) { m_stream.Initialize(SS_PLOT, kModule, threshold); }

    // Logs from another thread; false when that thread could not get through in time.
    // A failure of the log itself still counts as getting through.
    bool otherThreadCanLog(const std::string& text) {
        // The other thread swallows GfxException, so a refused write still counts as having got
        // through the lock.
        auto done = std::async(std::launch::async, [this, text] {
            try {
                DIzizSystemLogMessage(m_stream, EL_INFO, "Other.cpp", 1).stream() << text;
            } catch (const GfxException&) {
            }
        });
        const bool inTime = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Abandon drops whatever this thread holds, so the waiting thread can finish; done.get()
        // then waits for it and rethrows anything other than GfxException.
        if (!inTime) m_stream.Abandon();  // let it finish before the test ends
        done.get();
        return inTime;
    }

    std::vector<std::string> records() const { return readLines(logPath()); }

    DIzizSystemLogStream m_stream;
};

TEST_F(SystemLogStreamTest, MessageScopeWritesOneRecordWithSourceAndLine) {
    initialize();
    // The source path is reduced to its last part, BaseController, and the line number 12 follows
    // it.
    DIzizSystemLogMessage(m_stream, EL_INFO, "/src/core/BaseController", 12).stream()
        << "CBaseController::login" << "：" << 5;

    const auto lines = records();
    ASSERT_EQ(lines.size(), 1u);
    const std::string pid = std::to_string(::getpid());
    // The process id is zero-padded to at least six digits: pid 123 becomes 000123, and a longer
    // id is kept whole. SS_PLOT shows up as its display name.
    const std::string expected = std::string(" [") + m_stream.buffer().GetComputerName() + ":" +
                                 std::string(6 - std::min<std::size_t>(6, pid.size()), '0') + pid +
                                 ":出図管理:jobcore.dll] BaseController 12 [INFO] CBaseController::login：5";
    // The first 19 characters are the timestamp; everything after it must match exactly.
    ASSERT_GT(lines[0].size(), 19u);
    EXPECT_TRUE(tarnwick_test::PosixRegex(tarnwick_test::kLogTimePattern).matches(lines[0].substr(0, 19))) << lines[0];
    EXPECT_EQ(lines[0].substr(19), expected);
}

struct ThresholdCase {
    EnumErrorLevel threshold;
    std::vector<std::string> written;
};

class SystemLogThresholdTest : public SystemLogStreamTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(SystemLogThresholdTest, OnlyLevelsUpToTheThresholdAreWritten) {
    initialize(GetParam().threshold);
    // Writes one message at every level from FATAL to OK, with the level as the line number so the
    // regex can use a single digit.
    for (int level = EL_FATAL; level <= EL_OK; ++level) {
        DIzizSystemLogMessage(m_stream, static_cast<EnumErrorLevel>(level), "T.cpp", level).stream() << "message";
    }
    std::vector<std::string> names;
    for (const std::string& line : records()) {
        // Static, so the pattern is compiled once for the whole loop.
        static const tarnwick_test::PosixRegex record(".*\\] T\\.cpp [0-9] (\\[[A-Z]+\\]) message");
        if (const auto groups = record.match(line)) names.push_back((*groups)[0]);
    }
    EXPECT_EQ(names, GetParam().written);
}

// A threshold lets through its own level and every more severe one: EL_WARNING stops before INFO,
// and only EL_OK also lets OK through.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, SystemLogThresholdTest,
    ::testing::Values(ThresholdCase{EL_DEBUG, {"[FATAL]", "[ERROR]", "[WARNING]", "[INFO]", "[DEBUG]"}},
                      ThresholdCase{EL_WARNING, {"[FATAL]", "[ERROR]", "[WARNING]"}},
                      ThresholdCase{EL_OK, {"[FATAL]", "[ERROR]", "[WARNING]", "[INFO]", "[DEBUG]", "[OK]"}}));

TEST_F(SystemLogStreamTest, NothingIsWrittenBeforeInitializeOrForTinyMessages) {
    // Before Initialize, nothing at all is created, not even the log folder.
    DIzizSystemLogMessage(m_stream, EL_FATAL, "A.cpp", 1).stream() << "before initialize";
    EXPECT_FALSE(fs::exists(logFolder()));
    initialize();
    // Even after Initialize, a one-character message writes nothing.
    DIzizSystemLogMessage(m_stream, EL_FATAL, "A.cpp", 2).stream() << "x";
    EXPECT_FALSE(fs::exists(logPath()));
}

TEST_F(SystemLogStreamTest, NestedInitializeAndTerminateOnlyCount) {
    initialize();
    // A second Initialize only raises the count, so the first call's EL_DEBUG threshold and module
    // stay in effect.
    m_stream.Initialize(SS_COMMON, "other.dll", EL_FATAL);  // counts only; settings stay
    m_stream.Terminate();
    EXPECT_TRUE(m_stream.IsInitialized());
    DIzizSystemLogMessage(m_stream, EL_DEBUG, "A.cpp", 1).stream() << "still debug";
    EXPECT_EQ(records().size(), 1u);

    m_stream.Terminate();
    EXPECT_FALSE(m_stream.IsInitialized());
    // Terminating at zero leaves the count at zero, and a later Initialize works again.
    m_stream.Terminate();  // never below zero
    EXPECT_EQ(m_stream.buffer().GetUseCount(), 0);
    initialize();
    EXPECT_TRUE(m_stream.IsInitialized());
}

TEST_F(SystemLogStreamTest, FailedInitializeDoesNotCount) {
    writeFile(userFolder() / "TarnwickClient.xml", "<broken");
    // Initialize throws on the broken configuration and does not raise the count.
    EXPECT_THROW(initialize(), GfxException);
    EXPECT_FALSE(m_stream.IsInitialized());
    EXPECT_EQ(m_stream.buffer().GetUseCount(), 0);

    writeSystemLogSettings(3, 1024);
    initialize();
    EXPECT_TRUE(m_stream.IsInitialized());
}

TEST_F(SystemLogStreamTest, ClassicCallOrderWritesOnFlush) {
    initialize();
    m_stream.SetLogLevel(EL_WARNING);
    m_stream.SetFileName("C:\\src\\core\\PlotSystemLog.cpp");
    m_stream.SetLineNumber(77);
    m_stream << "CRequest::login" << "：" << "refused";
    // str() shows the text still pending, before it has been written.
    EXPECT_EQ(m_stream.str(), "CRequest::login：refused");
    m_stream << std::flush;

    const auto lines = records();
    ASSERT_EQ(lines.size(), 1u);
    // A path with backslash separators is also reduced to its last part.
    EXPECT_NE(lines[0].find("] PlotSystemLog.cpp 77 [WARNING] CRequest::login：refused"), std::string::npos) << lines[0];
    // Flushing writes the record, clears the pending text and releases the stream, so another
    // thread can log.
    EXPECT_EQ(m_stream.str(), "");
    EXPECT_TRUE(otherThreadCanLog("after flush"));
}

TEST_F(SystemLogStreamTest, WriterThatThrowsLeavesNoLockBehind) {
    initialize();
    const auto failingDetail = []() -> std::string { throw std::runtime_error("detail failed"); };
    // The exception is thrown while the message is still being built, so that message is dropped
    // and its lock is released.
    EXPECT_THROW(DIzizSystemLogMessage(m_stream, EL_ERROR, "A.cpp", 1).stream() << "begun " << failingDetail(),
                 std::runtime_error);
    EXPECT_TRUE(otherThreadCanLog("other thread"));
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1u);  // the abandoned message left nothing
    EXPECT_NE(lines[0].find("other thread"), std::string::npos);
}

TEST_F(SystemLogStreamTest, AbandonReleasesAClassicMessage) {
    initialize();
    m_stream.SetLogLevel(EL_ERROR);
    m_stream << "given up";
    // Abandon drops the pending classic text without writing it; the only record comes from the
    // other thread.
    m_stream.Abandon();
    EXPECT_TRUE(otherThreadCanLog("other thread"));
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(SystemLogStreamTest, MessageLoggedWhileAnotherIsBuiltStaysWhole) {
    initialize();
    const auto describe = [this] {
        DIzizSystemLogMessage(m_stream, EL_INFO, "Inner.cpp", 2).stream() << "inner message";
        return std::string("detail");
    };
    // The inner message is built and written while the outer one is still under way. It comes out
    // first and whole, and the outer text is not broken by it.
    DIzizSystemLogMessage(m_stream, EL_INFO, "Outer.cpp", 1).stream() << "outer " << describe() << " end";

    const auto lines = records();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Inner.cpp 2 [INFO] inner message"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Outer.cpp 1 [INFO] outer detail end"), std::string::npos) << lines[1];
}

TEST_F(SystemLogStreamTest, LoggingFailureSurfacesAtTheStatementAndLaterMessagesWork) {
    // A file that takes the Log folder's name makes every write fail.
    writeFile(logFolder() / "Log", "a file where the log folder should be");
    initialize();
    // The failure is thrown at the end of the message's statement rather than being lost.
    EXPECT_THROW(DIzizSystemLogMessage(m_stream, EL_ERROR, "A.cpp", 1).stream() << "lost", GfxException);

    m_stream.SetLogLevel(EL_ERROR);
    m_stream << "classic";
    // In the classic style the failure is thrown by flush, and the stream is released all the
    // same.
    EXPECT_THROW(m_stream.flush(), GfxException);
    EXPECT_TRUE(otherThreadCanLog("still refused"));

    fs::remove(logFolder() / "Log");
    // After the blocking file is removed, both styles write again, giving two records in total.
    DIzizSystemLogMessage(m_stream, EL_ERROR, "A.cpp", 2).stream() << "recovered";
    m_stream.SetLogLevel(EL_ERROR);
    m_stream << "classic again" << std::flush;
    const auto lines = records();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("classic again"), std::string::npos);
}

TEST_F(SystemLogStreamTest, ThreadsNeverMixTheirRecords) {
    initialize();
    constexpr int kThreads = 4;
    constexpr int kRecords = 300;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRecords; ++i) {
                if (i % 2 == 0) {
                    // Even records use a message object and odd ones use the classic calls, so
                    // both styles run on the shared stream at once.
                    DIzizSystemLogMessage(m_stream, EL_INFO, "T.cpp", t).stream() << "thread " << t << " record " << i;
                } else {
                    m_stream.SetLogLevel(EL_INFO);
                    m_stream.SetFileName("T.cpp");
                    m_stream.SetLineNumber(t);
                    m_stream << "thread " << t << " record " << i << std::flush;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();

    const auto lines = records();
    // 4 threads times 300 records must give exactly 1200 whole lines.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kRecords));
    const tarnwick_test::PosixRegex whole(".*\\] T\\.cpp ([0-9]) \\[INFO\\] thread ([0-9]) record [0-9]+");
    for (const std::string& line : lines) {
        const auto groups = whole.match(line);
        ASSERT_TRUE(groups) << line;
        // The line number set by a thread must match the thread number in its own text, so no
        // record mixes one thread's settings with another thread's text.
        EXPECT_EQ((*groups)[0], (*groups)[1]);
    }
}

}  // namespace
