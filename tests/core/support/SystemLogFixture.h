/*
 * Points TARNWICK_USER_DIR and TARNWICK_DATA_HOME into a temporary folder made for each test, and
 * provides helpers that name where DIzizSystemLog then reads its settings and writes its log and
 * backups.
 */
#pragma once
// A private user folder and data folder for system log tests, with the log's settings
// written into the user's TarnwickClient.xml.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestEnvironment.h"
#include "twplatform/TemporaryFile.h"

namespace tarnwick_test {

class SystemLogFixture : public ::testing::Test {
protected:
    // Replaces the whole configuration file on every call. The backslash-separated default name
    // resolves to logPath(), and the file also carries a Log element with Level 4.
    void writeSystemLogSettings(int backupCopies, int maxSizeKb,
                                const std::string& fileName = "Log\\syslog\\SystemLog.txt") {
        writeFile(userFolder() / "TarnwickClient.xml",
                  "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><SystemLog SystemLogMaxBackUpCopies=\"" +
                      std::to_string(backupCopies) + "\" SystemLogFileName=\"" + fileName +
                      "\" SystemLogFileMaxSize=\"" + std::to_string(maxSizeKb) + "\"/><Log Level=\"4\"/></kelvane>");
    }

    std::filesystem::path userFolder() const { return m_folder.path() / "user"; }
    // The folder the code under test derives from TARNWICK_DATA_HOME; logPath() and backupPath()
    // must agree with it.
    std::filesystem::path logFolder() const { return m_folder.path() / "data" / "VORAN" / "TarnwickClient"; }
    std::filesystem::path logPath() const { return logFolder() / "Log" / "syslog" / "SystemLog.txt"; }
    // Backup n replaces the log's extension with n, for example SystemLog.2.
    std::filesystem::path backupPath(int index) const {
        return logFolder() / "Log" / "syslog" / ("SystemLog." + std::to_string(index));
    }

    // Declared before the two environment members so that it exists when their initializers read
    // its path.
    twplatform::TemporaryFolder m_folder = twplatform::TemporaryFolder::create("syslog-test-");
    ScopedEnvironment m_userDir{"TARNWICK_USER_DIR", (m_folder.path() / "user").string()};
    ScopedEnvironment m_dataHome{"TARNWICK_DATA_HOME", (m_folder.path() / "data").string()};
};

}  // namespace tarnwick_test
