#pragma once
// The shared system log as callers see it: one global stream, g_PlotSysLog.
//
// Writers use one message scope per record:
//
//     DIZIZ_SYSLOG(EL_INFO) << "CFileSize::calcPaperSize" << "：" << detail;
//
// The scope sets level, source file and line (taking the in-process lock), and its
// end flushes the record (a logging failure then throws GfxException). When the
// writer leaves by an exception before the end, the record is dropped and the lock
// released, so no thread is ever left waiting on an abandoned message.

#include <ostream>
#include <string>

#include "jobcore/Export.h"

enum EnumErrorLevel { EL_FATAL = 0, EL_ERROR = 1, EL_WARNING = 2, EL_INFO = 3, EL_DEBUG = 4, EL_OK = 5 };
enum EnumSubSystem { SS_COMMON = 1, SS_PLOT = 2, SS_OPERATION = 3 };

class DIzizSystemLogStreamBuffer;

class JOBCORE_EXPORT DIzizSystemLogStream : public std::ostream {
public:
    DIzizSystemLogStream();
    ~DIzizSystemLogStream() override;

    // Nested calls only count; the first creates the log file object. Throws
    // GfxException when the configuration cannot be read.
    void Initialize(EnumSubSystem subsystem, const char* const& moduleName, EnumErrorLevel threshold);
    void Terminate();
    bool IsInitialized() const;

    void SetLogLevel(EnumErrorLevel level);
    void SetFileName(const char* const& sourcePath);
    void SetLineNumber(int line);
    // Drops the message being built and releases the in-process lock if this thread holds it.
    void Abandon();

    std::string str() const;
    void SetPlotThrowFlag();

private:
    DIzizSystemLogStreamBuffer* m_buffer;
};

JOBCORE_EXPORT extern DIzizSystemLogStream g_PlotSysLog;

class JOBCORE_EXPORT DIzizSystemLogMessage {
public:
    DIzizSystemLogMessage(DIzizSystemLogStream& stream, EnumErrorLevel level, const char* sourcePath, int line);
    ~DIzizSystemLogMessage() noexcept(false);
    DIzizSystemLogMessage(const DIzizSystemLogMessage&) = delete;
    DIzizSystemLogMessage& operator=(const DIzizSystemLogMessage&) = delete;

    std::ostream& stream() { return m_stream; }

private:
    DIzizSystemLogStream& m_stream;
    int m_uncaughtAtStart;
};

// A record of the global system log, attributed to the calling source line.
#define DIZIZ_SYSLOG(level) DIzizSystemLogMessage(g_PlotSysLog, (level), __FILE__, __LINE__).stream()
// The same under a given source name (records such as "BaseController 12 [INFO] ...").
#define DIZIZ_SYSLOG_AS(level, sourceName) DIzizSystemLogMessage(g_PlotSysLog, (level), (sourceName), __LINE__).stream()
