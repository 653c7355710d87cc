/*
 * Gives callers a std::ostream whose buffer is a DIzizSystemLogStreamBuffer owned by the stream,
 * and that buffer turns each flushed message into one system log record. Every control method here
 * only forwards to the buffer. g_PlotSysLog is the shared instance. DIzizSystemLogMessage is a
 * second way in: it gathers text in its own stream and, when destroyed, hands it to WriteRecord in
 * a single call instead of using the buffer's flush protocol.
 */
#include "jobcore/DIzizSystemLogStream.h"

#include <exception>

#include "jobcore/DIzizSystemLogStreamBuffer.h"

DIzizSystemLogStream g_PlotSysLog;

DIzizSystemLogStream::DIzizSystemLogStream()
    : std::ostream(nullptr), m_buffer(std::make_unique<DIzizSystemLogStreamBuffer>()) {
    // The base is built with no buffer because base classes are constructed before m_buffer
    // exists, so the buffer can only be attached here.
    rdbuf(m_buffer.get());
    // A failed write must reach the flushing statement as the GfxException it is,
    // not vanish into the stream's state bits.
    exceptions(std::ios::badbit);
}

DIzizSystemLogStream::~DIzizSystemLogStream() = default;

void DIzizSystemLogStream::Initialize(EnumSubSystem subsystem, const char* const& moduleName,
                                      EnumErrorLevel threshold) {
    m_buffer->Initialize(subsystem, moduleName, threshold);
}

void DIzizSystemLogStream::Terminate() { m_buffer->Terminate(); }

bool DIzizSystemLogStream::IsInitialized() const { return m_buffer->IsInitialized(); }

bool DIzizSystemLogStream::IsEnabledFor(EnumErrorLevel level) const { return m_buffer->IsEnabledFor(level); }

void DIzizSystemLogStream::SetLogLevel(EnumErrorLevel level) {
    m_buffer->SetLogLevel(level);
    clear();  // a failure of the previous message must not silence this one
}

void DIzizSystemLogStream::SetFileName(const char* const& sourcePath) { m_buffer->SetFileName(sourcePath); }

void DIzizSystemLogStream::SetLineNumber(int line) { m_buffer->SetLineNumber(line); }

void DIzizSystemLogStream::Abandon() { m_buffer->Abandon(); }

void DIzizSystemLogStream::WriteRecord(EnumErrorLevel level, const char* sourcePath, int line,
                                       std::string_view text) {
    m_buffer->WriteRecord(level, sourcePath, line, text);
}

std::string DIzizSystemLogStream::str() const { return m_buffer->str(); }

void DIzizSystemLogStream::SetPlotThrowFlag() { m_buffer->SetPlotThrowFlag(); }

DIzizSystemLogMessage::DIzizSystemLogMessage(DIzizSystemLogStream& stream, EnumErrorLevel level,
                                             const char* sourcePath, int line)
    : m_stream(stream),
      m_level(level),
      m_sourcePath(sourcePath),
      m_line(line),
      m_uncaughtAtStart(std::uncaught_exceptions()) {
    // A message nobody will read costs no formatting.
    if (!m_stream.IsEnabledFor(level)) m_text.setstate(std::ios::badbit);
}

DIzizSystemLogMessage::~DIzizSystemLogMessage() noexcept(false) {
    // Comparing with the count taken at construction catches only unwinding that began while this
    // message was alive. A message made in a destructor that runs during unwinding therefore still
    // writes.
    if (std::uncaught_exceptions() > m_uncaughtAtStart) return;  // the writer gave up: drop it
    // The text has failed when the level was disabled at construction or when formatting into it
    // failed.
    if (m_text.fail()) return;
    m_stream.WriteRecord(m_level, m_sourcePath, m_line, m_text.view());
}
