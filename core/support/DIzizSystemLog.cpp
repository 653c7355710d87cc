/*
 * Appends one-line records to a shared system log file and rotates it into numbered backups once
 * it reaches a size limit. The path, size limit and copy count come from the user configuration
 * file, or from the second constructor. WriteSystemLog serialises callers within the process with
 * a mutex and across processes with a lock file beside the log. The lock and the file descriptor
 * are created on the first write and then kept, and every failure is raised as a GfxException
 * carrying a source line.
 */
#include "jobcore/DIzizSystemLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <new>
#include <system_error>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "jobcore/CConfigXml.h"
#include "support/LocalClock.h"
#include "support/PrintfFormat.h"
#include "twplatform/UserFolders.h"
#include "twplatform/CrossProcessLock.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSourceName = "PlotSystemLog";
constexpr const char* kLockFailed = "ログファイルの排他制御に失敗しました。";
constexpr const char* kTimedOut = "ログファイルの書き込み操作がタイムアウトしました。";
constexpr const char* kCreateFailed = "ログファイルの作成に失敗しました。";
constexpr const char* kWriteFailed = "ログファイルの書き込み操作に失敗しました。";
constexpr const char* kNoComputerName = "コンピュータ名が設定されていません。";
constexpr const char* kNoModuleName = "モジュール名が設定されていません。";
constexpr const char* kNoMessage = "エラーメッセージが設定されていません。";
constexpr const char* kOutOfMemory = "メモリが確保できませんでした。";
// Owner read and write, everyone else read only; the mode applies only when open creates the file.
constexpr mode_t kLogFileMode = 0644;

[[noreturn]] void fail(const char* message, int line) { throw GfxException(0, message, kSourceName, line); }

// A configured number; the default when the text is not a decimal integer.
int numberOr(const GfxNode& element, std::string_view attribute, int fallback) {
    const std::string* text = element.getAttr(attribute);
    if (text == nullptr) return fallback;
    int value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars accepts an optional minus but no plus sign or spaces, and the whole text must be
    // consumed. "12" gives 12, while "12k", " 12" or an out-of-range value give the fallback.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return fallback;
    return value;
}

// A configured relative path, Windows separators read as "/", kept inside the folder.
std::string relativeLogName(std::string name) {
    // "\Log\sys.txt" becomes "Log/sys.txt". Stripping leading slashes matters because joining an
    // absolute path with "/" would replace the log folder instead of extending it.
    std::replace(name.begin(), name.end(), '\\', '/');
    name.erase(0, name.find_first_not_of('/'));
    return name.empty() ? std::string(DIzizSystemLog::kDefaultFileName) : name;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried, and a short write continues from where it stopped. A
        // zero-byte or failed write throws.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) fail(kWriteFailed, __LINE__);
        written += static_cast<std::size_t>(count);
    }
}

std::string readWhole(int fd) {
    std::string content;
    constexpr std::size_t kChunkSize = 64 * 1024;
    std::string chunk(kChunkSize, '\0');
    off_t offset = 0;
    for (;;) {
        // pread reads from an explicit offset without moving the descriptor's position.
        const ssize_t count = ::pread(fd, chunk.data(), chunk.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) fail(kWriteFailed, __LINE__);
        if (count == 0) return content;
        content.append(chunk.data(), static_cast<std::size_t>(count));
        offset += count;
    }
}

// Releases the cross-process lock on every way out of a write.
class LockRelease {
public:
    explicit LockRelease(twplatform::CrossProcessLock& lock) : m_lock(lock) {}
    // unlock runs even when a later step throws, so other processes are not left waiting on the
    // lock file.
    ~LockRelease() { m_lock.unlock(); }
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    twplatform::CrossProcessLock& m_lock;
};

}  // namespace

DIzizSystemLog::DIzizSystemLog()
    : m_maxSizeKb(kDefaultMaxSizeKb), m_backupCopies(kDefaultBackupCopies) {
    const std::string configPath = CConfigXml::UserConfigPath();
    std::string fileName = kDefaultFileName;
    try {
        GfxNode document(GfxNode::kDocument);
        GfxSax2(document).parseFile(configPath);
        // A missing SystemLog element keeps all three defaults. A missing or unparsable
        // configuration file throws instead of falling back.
        if (const GfxNode* settings = document.getChild("kelvane/SystemLog")) {
            fileName = settings->getAttrOr("SystemLogFileName", kDefaultFileName);
            m_backupCopies = numberOr(*settings, "SystemLogMaxBackUpCopies", kDefaultBackupCopies);
            m_maxSizeKb = numberOr(*settings, "SystemLogFileMaxSize", kDefaultMaxSizeKb);
        }
    } catch (const GfxExceptionBase&) {
        throw GfxException(10000,
                           jobcore_support::formatPrintf("%s の読み込みに失敗しました。", configPath.c_str()),
                           kSourceName, __LINE__);
    }
    m_path = (fs::path(LogFolder()) / relativeLogName(fileName)).string();
}

DIzizSystemLog::DIzizSystemLog(std::string logFilePath, int maxSizeKb, int backupCopies)
    : m_path(std::move(logFilePath)), m_maxSizeKb(maxSizeKb), m_backupCopies(backupCopies) {}

DIzizSystemLog::~DIzizSystemLog() = default;

std::string DIzizSystemLog::LogFolder() {
    return (twplatform::roamingDataFolder() / "VORAN" / "TarnwickClient").string();
}

std::string DIzizSystemLog::BackupPath(const std::string& logFilePath, int index) {
    const fs::path path(logFilePath);
    // A log named like a backup ("x.1") keeps its whole name, so that no backup is the log itself.
    const std::string extension = path.extension().string();
    // For example, "SystemLog.txt" with index 2 gives "SystemLog.2", while a log named
    // "SystemLog.3" gives "SystemLog.3.2".
    const bool numbered = extension.size() > 1 &&
                          std::all_of(extension.begin() + 1, extension.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::string base = numbered ? path.filename().string() : path.stem().string();
    return (path.parent_path() / (base + "." + std::to_string(index))).string();
}

void DIzizSystemLog::WriteSystemLog(const std::string& computerName, EnumSubSystem subsystem,
                                    const std::string& moduleName, long processId, EnumErrorLevel level,
                                    const char* message) {
    (void)level;  // the record text already names the level
    // Threads of this process queue on the mutex before any of them waits on the cross-process
    // lock.
    std::lock_guard<std::mutex> serialised(m_writeMutex);
    EnsureLockAndFile_();

    bool acquired = false;
    try {
        acquired = m_lock->tryLockFor(std::chrono::milliseconds(kLockWaitMilliseconds));
    } catch (const std::system_error&) {
        fail(kLockFailed, __LINE__);
    }
    // If the lock is not free within kLockWaitMilliseconds, the call throws instead of blocking.
    if (!acquired) fail(kTimedOut, __LINE__);
    LockRelease release(*m_lock);

    if (!m_file) OpenFile_();
    if (computerName.empty()) fail(kNoComputerName, __LINE__);
    if (moduleName.empty()) fail(kNoModuleName, __LINE__);
    if (message == nullptr) fail(kNoMessage, __LINE__);

    std::string record;
    try {
        std::string text(message);
        // CR and LF become spaces, so each record stays on one line ended by CRLF.
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        const std::tm now = jobcore_support::localTimeNow();
        // Layout: local time, then in brackets the computer name, the process id zero-padded to
        // six digits, the subsystem name and the module, then the message.
        record = jobcore_support::formatPrintf(
            "%04d/%02d/%02d-%02d:%02d:%02d [%s:%06ld:%s:%s] %s\r\n", now.tm_year + 1900, now.tm_mon + 1,
            now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, computerName.c_str(), processId,
            SystemLogSubSystemName(subsystem), moduleName.c_str(), text.c_str());
    } catch (const std::bad_alloc&) {
        fail(kOutOfMemory, __LINE__);
    }
    AppendRecord_(record);
}

void DIzizSystemLog::EnsureLockAndFile_() {
    // The lock is made once; later calls return here at once.
    if (m_lock) return;
    const fs::path folder = fs::path(m_path).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) fail(kCreateFailed, __LINE__);
    try {
        m_lock = std::make_unique<twplatform::CrossProcessLock>(folder / (std::string(kLockName) + ".lock"));
    } catch (const std::exception&) {
        fail(kLockFailed, __LINE__);
    }
}

void DIzizSystemLog::OpenFile_() {
    const auto open = [this] {
        return ::open(m_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
    };
    int fd = open();
    // If the folder has gone missing, it is created again and the open is retried once.
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(fs::path(m_path).parent_path(), ec);
        fd = open();
    }
    if (fd < 0) fail(kCreateFailed, __LINE__);
    m_file.reset(fd);
}

void DIzizSystemLog::AppendRecord_(const std::string& record) {
    writeAll(m_file.get(), record);
    struct stat info {};
    if (::fstat(m_file.get(), &info) != 0) fail(kWriteFailed, __LINE__);
    // The size is checked after the append, so the file can pass the limit by one record before
    // rotating. A limit of 0 rotates after every record.
    if (info.st_size / 1024 >= m_maxSizeKb) Rotate_();
}

void DIzizSystemLog::Rotate_() {
    // Fewer than one copy would throw the log away unseen; one is the least kept.
    const int copies = std::max(1, m_backupCopies);
    std::error_code ec;
    // Shifts backups from the highest number down, so each rename replaces only the copy that has
    // already moved on. With 3 copies, .2 goes to .3 (replacing the oldest), .1 goes to .2, and
    // then the log fills .1.
    for (int index = copies; index >= 2; --index) {
        const std::string older = BackupPath(m_path, index - 1);
        if (!fs::exists(older, ec)) continue;
        fs::rename(older, BackupPath(m_path, index), ec);
        if (ec) fail(kWriteFailed, __LINE__);
    }

    // The log is copied into .1 and then truncated rather than renamed, so it stays the same file
    // under the open descriptor.
    const std::string content = readWhole(m_file.get());
    twplatform::UniqueFd backup(::open(BackupPath(m_path, 1).c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kLogFileMode));
    if (!backup) fail(kWriteFailed, __LINE__);
    writeAll(backup.get(), content);
    backup.reset();
    // Only once the backup holds everything may the file start again.
    if (::ftruncate(m_file.get(), 0) != 0) fail(kWriteFailed, __LINE__);
}
