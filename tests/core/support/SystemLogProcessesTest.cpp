#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PosixRegex.h"
#include "core/support/SystemLogFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWriters = 4;
constexpr int kRecordsPerWriter = 5000;

class SystemLogProcessesTest : public tarnwick_test::SystemLogFixture {
protected:
    // Starts the writers, lets them begin at the same moment and waits for all of them.
    void runWriters() {
        const auto startAt = std::chrono::duration_cast<std::chrono::milliseconds>(
            (std::chrono::system_clock::now() + std::chrono::milliseconds(500)).time_since_epoch());
        std::vector<tarnwick_test::TimedChild> children;
        children.reserve(kWriters);
        for (int w = 0; w < kWriters; ++w) {
            children.emplace_back(SYSLOG_WRITER_PATH,
                                  std::vector<std::string>{"w" + std::to_string(w), std::to_string(kRecordsPerWriter),
                                                           std::to_string(startAt.count())});
        }
        for (auto& child : children) {
            const auto status = child.waitFor(std::chrono::seconds(240));
            ASSERT_TRUE(status.has_value()) << "a writer did not finish in time";
            EXPECT_EQ(status->code, 0);
        }
    }

    // Sequence numbers per writer, read from the oldest backup to the current file.
    // Every line must be one whole record.
    std::map<std::string, std::vector<int>> collect(int backupCopies) {
        const tarnwick_test::PosixRegex record(
            std::string(tarnwick_test::kLogTimePattern) +
            " \\[[^]:]+:[0-9]{6,}:共通機能:syslog_writer\\] Writer [0-9]+ \\[INFO\\] "
            "writer=(w[0-9]) seq=([0-9]+) padding=0123456789abcdefghijklmnopqrstuvwxyz");
        std::map<std::string, std::vector<int>> sequences;
        std::vector<fs::path> files;
        for (int i = backupCopies; i >= 1; --i) files.push_back(backupPath(i));
        files.push_back(logPath());
        for (const fs::path& file : files) {
            for (const std::string& line : tarnwick_test::readLines(file)) {
                const auto groups = record.match(line);
                if (!groups) {
                    ADD_FAILURE() << "not a whole record in " << file << ": " << line;
                    continue;
                }
                sequences[(*groups)[0]].push_back(std::stoi((*groups)[1]));
            }
        }
        return sequences;
    }
};

TEST_F(SystemLogProcessesTest, FourWritersRotatingLoseNothingWhileBackupsSuffice) {
    constexpr int kCopies = 60;  // more than the rotations 20,000 records make at 128 KB
    writeSystemLogSettings(kCopies, 128);
    runWriters();
    ASSERT_FALSE(fs::exists(backupPath(kCopies))) << "the test needs more backups to hold everything";
    ASSERT_TRUE(fs::exists(backupPath(2))) << "the log never rotated";

    const auto sequences = collect(kCopies);
    ASSERT_EQ(sequences.size(), static_cast<std::size_t>(kWriters));
    for (const auto& [writer, numbers] : sequences) {
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kRecordsPerWriter)) << writer;
        for (int i = 0; i < kRecordsPerWriter; ++i) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i) << writer;
    }
}

TEST_F(SystemLogProcessesTest, FewBackupsDropOnlyTheOldestRecords) {
    constexpr int kCopies = 3;
    writeSystemLogSettings(kCopies, 16);
    runWriters();

    // What is kept is the newest part of the log: for each writer still in it an
    // unbroken run of its records that ends with its last one.
    ASSERT_TRUE(fs::exists(backupPath(kCopies))) << "the log never rotated far enough to drop anything";
    const auto sequences = collect(kCopies);
    ASSERT_FALSE(sequences.empty());
    for (const auto& [writer, numbers] : sequences) {
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.back(), kRecordsPerWriter - 1) << writer;
        for (std::size_t i = 1; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << writer;
    }
}

}  // namespace
