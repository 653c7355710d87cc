#pragma once
// The buffer behind g_PlotSysLog: collects the text of one message and turns it into
// one record of the system log when the stream is flushed.
//
// Setting the level takes the in-process lock for the calling thread; the flush (or
// Abandon) releases it. Initialize/Terminate pairs nest; the first creates the log file
// object and the last destroys it. Until then messages are dropped.

#include <atomic>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>

#include "dav/GfxUtil.h"
#include "jobcore/DIzizSystemLogLevels.h"
#include "jobcore/Export.h"

class DIzizSystemLog;

class JOBCORE_EXPORT DIzizSystemLogStreamBuffer : public std::streambuf {
public:
    DIzizSystemLogStreamBuffer();
    ~DIzizSystemLogStreamBuffer() override;
    DIzizSystemLogStreamBuffer(const DIzizSystemLogStreamBuffer&) = delete;
    DIzizSystemLogStreamBuffer& operator=(const DIzizSystemLogStreamBuffer&) = delete;

    // Throws GfxException when the log file object cannot be made; the call then does
    // not count, so a later Initialize tries again.
    void Initialize(EnumSubSystem subsystem, const char* const& moduleName, EnumErrorLevel threshold);
    void Terminate();
    bool IsInitialized() const;
    int GetUseCount() const;
    // Whether a message of this level would be written now.
    bool IsEnabledFor(EnumErrorLevel level) const;

    void SetLogLevel(EnumErrorLevel level);
    void SetFileName(const char* const& sourcePath);
    void SetLineNumber(int line);
    void SetPlotThrowFlag() { m_throwFlag = true; }
    // Drops the message being built and releases the lock if this thread holds it.
    void Abandon() noexcept;
    std::string str() const { return m_text; }

    // One whole message, written under the lock without touching a message this thread
    // may be building through the stream.
    void WriteRecord(EnumErrorLevel level, const char* sourcePath, int line, std::string_view text);

    const std::string& GetComputerName() const { return m_computerName; }

    // The part of a source path after its last "/" or "\".
    static std::string SourceName(const char* sourcePath);

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool HeldByThisThread_() const noexcept;
    void AcquireForThisThread_();
    void ReleaseIfHeld_() noexcept;
    void ClearMessage_() noexcept;
    void EmitRecord_(EnumErrorLevel level, const std::string& sourceName, int line, std::string_view text);

    mutable GfxCriticalSeed m_lock;
    std::atomic<std::thread::id> m_lockOwner{};

    std::string m_text;
    EnumErrorLevel m_threshold = EL_DEBUG;
    EnumErrorLevel m_level = EL_INFO;
    std::string m_sourceName;
    int m_line = -1;

    std::unique_ptr<DIzizSystemLog> m_log;
    std::string m_computerName;
    long m_processId;
    EnumSubSystem m_subsystem = SS_COMMON;
    std::string m_moduleName;
    bool m_initialized = false;
    bool m_throwFlag = false;
    int m_useCount = 0;
};
