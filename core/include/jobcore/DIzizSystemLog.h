#pragma once
// The system log file shared by every program and process of a user:
//
//   2024/05/01-09:30:00 [host:012345:共通機能:libjobcore.so] BaseController 12 [INFO] text\r\n
//
// Appends are serialised across processes by a lock file beside the log (waiting at
// most 1500 ms). When the file reaches its size limit it is rotated, still under the
// lock: backup N-1 becomes N, ..., the file's content becomes backup 1 ("SystemLog.1"
// for "SystemLog.txt") and the file starts empty. Every failure throws GfxException
// (code 0, source "PlotSystemLog") with the system's message.

#include <memory>
#include <mutex>
#include <string>

#include "jobcore/DIzizSystemLogLevels.h"
#include "jobcore/Export.h"
#include "twplatform/UniqueFd.h"

namespace twplatform {
class CrossProcessLock;
}

class JOBCORE_EXPORT DIzizSystemLog {
public:
    static constexpr const char* kDefaultFileName = "Client.log";
    static constexpr int kDefaultBackupCopies = 3;
    static constexpr int kDefaultMaxSizeKb = 1024;
    static constexpr int kLockWaitMilliseconds = 1500;
    static constexpr const char* kLockName = "__DIZIZ_SYSTEM_LOG_LOCK_MANAGE__";

    // Settings from kelvane/SystemLog of the user's TarnwickClient.xml; the file lives
    // under LogFolder(). Throws GfxException (10000) when the configuration cannot be read.
    DIzizSystemLog();
    // Explicit settings, for programs that keep their own configuration.
    DIzizSystemLog(std::string logFilePath, int maxSizeKb, int backupCopies);
    ~DIzizSystemLog();
    DIzizSystemLog(const DIzizSystemLog&) = delete;
    DIzizSystemLog& operator=(const DIzizSystemLog&) = delete;

    void WriteSystemLog(const std::string& computerName, EnumSubSystem subsystem,
                        const std::string& moduleName, long processId, EnumErrorLevel level,
                        const char* message);

    const std::string& GetLogFilePath() const { return m_path; }
    int GetMaxSizeKb() const { return m_maxSizeKb; }
    int GetBackupCopies() const { return m_backupCopies; }

    // <folder>/<name without extension>.<index> ("SystemLog.txt" -> "SystemLog.1"); a
    // name whose extension is a number keeps it ("x.1" -> "x.1.1").
    static std::string BackupPath(const std::string& logFilePath, int index);
    // The roaming data folder followed by VORAN/TarnwickClient.
    static std::string LogFolder();

private:
    void EnsureLockAndFile_();
    void OpenFile_();
    void AppendRecord_(const std::string& record);
    void Rotate_();

    std::string m_path;
    int m_maxSizeKb;
    int m_backupCopies;
    std::mutex m_writeMutex;  // one writer at a time even for direct callers
    std::unique_ptr<twplatform::CrossProcessLock> m_lock;
    twplatform::UniqueFd m_file;
};
