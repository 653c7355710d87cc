/*
 * Collects a message's characters as a streambuf and writes each finished message to a
 * DIzizSystemLog, which the first Initialize creates and the last Terminate releases. A writer
 * calls SetLogLevel, which takes m_lock and keeps it for that thread, then SetFileName and
 * SetLineNumber, inserts text and flushes. sync then emits the record and frees the lock; Abandon
 * drops the message and frees the lock instead. WriteRecord locks only for its own write. Both
 * paths end in EmitRecord_.
 */
#include "jobcore/DIzizSystemLogStreamBuffer.h"

#include <unistd.h>

#include <mutex>

#include "jobcore/DIzizSystemLog.h"

namespace {

constexpr std::size_t kComputerNameLimit = 16;
constexpr std::size_t kShortestMessage = 2;

// Truncates at the first NUL, since gethostname leaves the rest of the buffer zeroed, then cuts to
// 16 characters: "build-server-west-07" becomes "build-server-wes". A failed gethostname gives an
// empty name.
std::string computerName() {
    long limit = ::sysconf(_SC_HOST_NAME_MAX);
    std::string name(limit > 0 ? static_cast<std::size_t>(limit) + 1 : 256, '\0');
    if (::gethostname(name.data(), name.size()) != 0) return {};
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    if (name.size() > kComputerNameLimit) name.resize(kComputerNameLimit);
    return name;
}

}  // namespace

DIzizSystemLogStreamBuffer::DIzizSystemLogStreamBuffer()
    : m_computerName(computerName()), m_processId(static_cast<long>(::getpid())) {}

DIzizSystemLogStreamBuffer::~DIzizSystemLogStreamBuffer() = default;

// Keeps only the part after the last '/' or '\', so "src/a\b.cpp" gives "b.cpp"; a null path gives
// an empty name.
std::string DIzizSystemLogStreamBuffer::SourceName(const char* sourcePath) {
    if (sourcePath == nullptr) return {};
    const std::string path(sourcePath);
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void DIzizSystemLogStreamBuffer::Initialize(EnumSubSystem subsystem, const char* const& moduleName,
                                            EnumErrorLevel threshold) {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    // Initialization is reference counted: only the first call sets subsystem, module name and
    // threshold, and later calls only add a use while their arguments are ignored.
    if (m_useCount > 0) {
        ++m_useCount;
        return;
    }
    // Only a log that could be made counts as initialised; a failure leaves nothing behind.
    m_log = std::make_unique<DIzizSystemLog>();
    m_subsystem = subsystem;
    m_moduleName = moduleName != nullptr ? moduleName : "";
    m_threshold = threshold;
    m_initialized = true;
    m_useCount = 1;
}

void DIzizSystemLogStreamBuffer::Terminate() {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    // A Terminate with no use left keeps the count at zero rather than letting it go negative.
    if (m_useCount > 0) --m_useCount;
    if (m_useCount == 0) {
        m_log.reset();
        m_initialized = false;
    }
}

bool DIzizSystemLogStreamBuffer::IsInitialized() const {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    return m_initialized;
}

int DIzizSystemLogStreamBuffer::GetUseCount() const {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    return m_useCount;
}

bool DIzizSystemLogStreamBuffer::IsEnabledFor(EnumErrorLevel level) const {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    return m_initialized && level <= m_threshold;
}

bool DIzizSystemLogStreamBuffer::HeldByThisThread_() const noexcept {
    return m_lockOwner.load() == std::this_thread::get_id();
}

// Acquisition is not counted: a second acquire by the owner does nothing, and a single
// ReleaseIfHeld_ frees the lock.
void DIzizSystemLogStreamBuffer::AcquireForThisThread_() {
    if (HeldByThisThread_()) return;
    m_lock.lock();
    m_lockOwner.store(std::this_thread::get_id());
}

void DIzizSystemLogStreamBuffer::ReleaseIfHeld_() noexcept {
    if (!HeldByThisThread_()) return;
    m_lockOwner.store(std::thread::id());
    m_lock.unlock();
}

void DIzizSystemLogStreamBuffer::ClearMessage_() noexcept {
    m_text.clear();
    m_sourceName.clear();
    m_line = -1;
}

void DIzizSystemLogStreamBuffer::SetLogLevel(EnumErrorLevel level) {
    AcquireForThisThread_();
    m_level = level;
}

// Takes no lock of its own; it writes message state that sync reads under the lock SetLogLevel
// took for this thread.
void DIzizSystemLogStreamBuffer::SetFileName(const char* const& sourcePath) { m_sourceName = SourceName(sourcePath); }

void DIzizSystemLogStreamBuffer::SetLineNumber(int line) { m_line = line; }

void DIzizSystemLogStreamBuffer::Abandon() noexcept {
    if (!HeldByThisThread_()) return;
    ClearMessage_();
    ReleaseIfHeld_();
}

DIzizSystemLogStreamBuffer::int_type DIzizSystemLogStreamBuffer::overflow(int_type ch) {
    // An eof argument carries no character and is answered with success. No put area is set up, so
    // every character lands here or in xsputn.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    m_text.push_back(traits_type::to_char_type(ch));
    return ch;
}

std::streamsize DIzizSystemLogStreamBuffer::xsputn(const char* s, std::streamsize n) {
    m_text.append(s, static_cast<std::size_t>(n));
    return n;
}

int DIzizSystemLogStreamBuffer::sync() {
    // A writer that flushed without setting a level still gets its record written
    // under the lock, and the lock is released however the write ends.
    AcquireForThisThread_();
    struct ReleaseOnExit {
        DIzizSystemLogStreamBuffer& buffer;
        ~ReleaseOnExit() { buffer.ReleaseIfHeld_(); }
    } release{*this};

    // ClearMessage_ resets the moved-from strings so the next message starts empty even if
    // EmitRecord_ throws. m_level is not reset, so a flush without SetLogLevel reuses the previous
    // level.
    const std::string text = std::move(m_text);
    const std::string sourceName = std::move(m_sourceName);
    const int line = m_line;
    ClearMessage_();
    EmitRecord_(m_level, sourceName, line, text);
    return 0;
}

void DIzizSystemLogStreamBuffer::WriteRecord(EnumErrorLevel level, const char* sourcePath, int line,
                                             std::string_view text) {
    std::lock_guard<GfxCriticalSeed> guard(m_lock);
    EmitRecord_(level, SourceName(sourcePath), line, text);
}

void DIzizSystemLogStreamBuffer::EmitRecord_(EnumErrorLevel level, const std::string& sourceName, int line,
                                             std::string_view text) {
    // The threshold is checked again because the sync path never passes through IsEnabledFor. A
    // text shorter than two characters, such as a lone newline, is dropped.
    if (!m_log || level > m_threshold) return;
    if (text.size() < kShortestMessage) return;
    // Produces, for example, "Job.cpp 42 [ERROR] spool failed": the source name, the line, the
    // level label, then the text.
    std::string record = sourceName;
    record += ' ';
    record += std::to_string(line);
    record += ' ';
    record += SystemLogLevelName(level);
    record += ' ';
    record += text;
    m_log->WriteSystemLog(m_computerName, m_subsystem, m_moduleName, m_processId, level, record.c_str());
}
