#pragma once
// The shared system log as callers see it: one global stream, g_PlotSysLog.
//
// Writers use one message scope per record:
//
//     DIZIZ_SYSLOG(EL_INFO) << "CFileSize::calcPaperSize" << "：" << detail;
//
// The scope collects the text itself and, at its end, hands level, source file, line
// and text to the stream as one record, under the in-process lock (a logging failure
// then throws GfxException from that statement). When the writer leaves by an
// exception before the end, the record is dropped; the lock was never taken for it,
// so no thread is ever left waiting on an abandoned message, and a message logged
// while another one's text is being built lands as a record of its own.
//
// Code that drives the stream itself follows the classic order: SetLogLevel (takes
// the lock), SetFileName, SetLineNumber, insert the text, flush (writes and releases),
// or Abandon to give the message up.

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "jobcore/DIzizSystemLogLevels.h"
#include "jobcore/Export.h"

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
    bool IsEnabledFor(EnumErrorLevel level) const;

    void SetLogLevel(EnumErrorLevel level);
    void SetFileName(const char* const& sourcePath);
    void SetLineNumber(int line);
    // Drops the message being built and releases the in-process lock if this thread holds it.
    void Abandon();

    // One whole record (what a message scope hands over at its end).
    void WriteRecord(EnumErrorLevel level, const char* sourcePath, int line, std::string_view text);

    std::string str() const;
    void SetPlotThrowFlag();

    DIzizSystemLogStreamBuffer& buffer() { return *m_buffer; }

private:
    std::unique_ptr<DIzizSystemLogStreamBuffer> m_buffer;
};

JOBCORE_EXPORT extern DIzizSystemLogStream g_PlotSysLog;

class JOBCORE_EXPORT DIzizSystemLogMessage {
public:
    DIzizSystemLogMessage(DIzizSystemLogStream& stream, EnumErrorLevel level, const char* sourcePath, int line);
    ~DIzizSystemLogMessage() noexcept(false);
    DIzizSystemLogMessage(const DIzizSystemLogMessage&) = delete;
    DIzizSystemLogMessage& operator=(const DIzizSystemLogMessage&) = delete;

    std::ostream& stream() { return m_text; }

private:
    DIzizSystemLogStream& m_stream;
    EnumErrorLevel m_level;
    const char* m_sourcePath;
    int m_line;
    std::ostringstream m_text;
    int m_uncaughtAtStart;
};

// A record of the global system log, attributed to the calling source line.
#define DIZIZ_SYSLOG(level) DIzizSystemLogMessage(g_PlotSysLog, (level), __FILE__, __LINE__).stream()
// The same under a given source name (records such as "BaseController 12 [INFO] ...").
#define DIZIZ_SYSLOG_AS(level, sourceName) DIzizSystemLogMessage(g_PlotSysLog, (level), (sourceName), __LINE__).stream()
