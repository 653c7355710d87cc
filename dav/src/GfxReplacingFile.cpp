/*
 * Replaces a file whole. Bytes go to a temporary file beside the target. commit gives that file
 * its mode, flushes it to disk and renames it over the target, so readers see either the old file
 * or the complete new one. Without commit, the destructor removes the temporary file.
 */
#include "dav/GfxReplacingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "XmlOutput.h"

namespace {

constexpr mode_t kSharedMode = 0666;
constexpr mode_t kDefaultUmask = 022;

// The process's umask without changing it (umask() itself would, for a moment, for
// every thread); the kernel reports it since Linux 4.7.
mode_t currentUmask() {
    // The line reads like "Umask:\t0022"; strtoul skips the tab and parses octal, giving 022. With
    // no such line, 022 is assumed.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return kDefaultUmask;
}

}  // namespace

GfxReplacingFile::GfxReplacingFile(std::string path, NewFileAccess access)
    : m_path(std::move(path)), m_temporaryPath(m_path + ".tmp-XXXXXX"), m_access(access) {
    m_fd.reset(::mkstemp(m_temporaryPath.data()));
    if (!m_fd) Fail_(errno);
}

GfxReplacingFile::~GfxReplacingFile() {
    m_fd.reset();
    if (!m_committed) ::unlink(m_temporaryPath.c_str());
}

void GfxReplacingFile::write(std::string_view bytes) {
    if (!m_fd) Fail_(EBADF);
    dav::writeAllBytes(m_fd.get(), bytes, m_path);
}

void GfxReplacingFile::commit() {
    if (!m_fd) Fail_(EBADF);
    struct stat existing {};
    if (::stat(m_path.c_str(), &existing) == 0) {
        // An existing file keeps its permission bits, setuid, setgid and sticky included. A new
        // shared file gets 0666 less the umask, which is 0644 under 022.
        if (::fchmod(m_fd.get(), existing.st_mode & 07777) != 0) Fail_(errno);
    } else if (m_access == NewFileAccess::Shared) {
        if (::fchmod(m_fd.get(), kSharedMode & ~currentUmask()) != 0) Fail_(errno);
    }
    if (::fsync(m_fd.get()) != 0) Fail_(errno);
    if (::close(m_fd.release()) != 0) Fail_(errno);
    if (::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) Fail_(errno);
    m_committed = true;
}

void GfxReplacingFile::Fail_(int error) const {
    dav::failWriting(m_path, error);
}
