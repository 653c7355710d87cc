/*
 * Creates a uniquely named hidden file in a spool folder and moves attachment bytes into it from a
 * non-blocking socket, by splice through a pipe while the kernel allows it and by recv into a
 * buffer otherwise. receiveFrom takes what has arrived, up to a limit, and returns the count, so
 * the caller waits for readability and calls again until the whole file is in. finish closes the
 * descriptor and reports a failed close; the destructor closes whatever is still open and removes
 * the file when m_owned is set.
 */
#include "wire/SpoolFile.h"

#include "util/RandomId.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarnwickd::wire {

namespace {

// Bytes moved per round; also the pipe's size when the kernel grants it (its
// default of 64 KiB would cost sixteen rounds per MiB).
constexpr std::size_t kRoundBytes = std::size_t{1} << 20;

// Thrown when recv or splice reads 0, meaning the peer ended the stream short of the promised
// length.
[[noreturn]] void failClosed() {
    throw std::runtime_error("the connection closed before the whole file arrived");
}

}  // namespace

SpoolFile::SpoolFile(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Up to eight names are tried: EEXIST moves on to a fresh random name, and any other error is
    // reported at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto candidate = folder / (".incoming-" + util::randomHex());
        // O_EXCL fails instead of opening a file that already exists, so two uploads never share
        // one file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw std::runtime_error("cannot create " + candidate.string() + ": " + std::strerror(errno));
        }
        m_file.reset(fd);
        m_path = std::move(candidate);
        return;
    }
    throw std::runtime_error("cannot find a free file name in " + folder.string());
}

SpoolFile::~SpoolFile() {
    m_file.reset();
    if (m_owned && !m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

void SpoolFile::failWrite() const {
    throw std::runtime_error("cannot write " + m_path.string() + ": " + std::strerror(errno));
}

void SpoolFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure, which keeps the loop from spinning on it.
        if (written <= 0) failWrite();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::uint64_t SpoolFile::receiveFrom(int socket, std::uint64_t most) {
    // Once splice has proved unusable, m_canSplice stays false and later calls go straight to
    // copyFrom.
    return m_canSplice ? spliceFrom(socket, most) : copyFrom(socket, most);
}

std::uint64_t SpoolFile::spliceFrom(int socket, std::uint64_t most) {
    // The pipe is made on the first call and kept for the rest of the file.
    if (!m_pipeWrite) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_canSplice = false;
            return copyFrom(socket, most);
        }
        m_pipeRead.reset(ends[0]);
        m_pipeWrite.reset(ends[1]);
        // Refused above the system's pipe size limit; the default size works too.
        ::fcntl(m_pipeWrite.get(), F_SETPIPE_SZ, static_cast<int>(kRoundBytes));
    }
    std::uint64_t moved = 0;
    while (moved < most) {
        // Each round moves at most 1 MiB, the pipe size asked for, and never more than what
        // remains of most.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(most - moved, kRoundBytes));
        const ssize_t arrived =
            ::splice(socket, nullptr, m_pipeWrite.get(), nullptr, want, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        if (arrived == 0) failClosed();
        if (arrived < 0) {
            if (errno == EINTR) continue;
            // Nothing more has arrived yet; the bytes moved so far are returned and the caller
            // waits again.
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINVAL && moved == 0) {
                m_canSplice = false;  // the pipe is empty: nothing is lost by switching
                return copyFrom(socket, most);
            }
            throw std::runtime_error(std::string("cannot receive the file: ") + std::strerror(errno));
        }
        // Empty the pipe into the file before the next round, so the pipe never holds bytes
        // that a failure could strand.
        for (auto left = static_cast<std::size_t>(arrived); left > 0;) {
            // A result of 0 would leave bytes in the pipe, so it counts as a write failure, like
            // an error.
            const ssize_t stored = ::splice(m_pipeRead.get(), nullptr, m_file.get(), nullptr, left, SPLICE_F_MOVE);
            if (stored < 0 && errno == EINTR) continue;
            if (stored <= 0) failWrite();
            left -= static_cast<std::size_t>(stored);
        }
        moved += static_cast<std::uint64_t>(arrived);
    }
    // With most 3000000, 1500000 bytes waiting and each round filled: 1048576, then 451424, then
    // EAGAIN, returning 1500000.
    return moved;
}

std::uint64_t SpoolFile::copyFrom(int socket, std::uint64_t most) {
    // The 1 MiB buffer is made once and reused for every later call.
    if (m_buffer.empty()) m_buffer.resize(kRoundBytes);
    std::uint64_t moved = 0;
    while (moved < most) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(most - moved, m_buffer.size()));
        // MSG_DONTWAIT keeps this recv from blocking whatever mode the socket is in.
        const ssize_t arrived = ::recv(socket, m_buffer.data(), want, MSG_DONTWAIT);
        if (arrived == 0) failClosed();
        if (arrived < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            throw std::runtime_error(std::string("cannot receive the file: ") + std::strerror(errno));
        }
        append(std::string_view(m_buffer.data(), static_cast<std::size_t>(arrived)));
        moved += static_cast<std::uint64_t>(arrived);
    }
    return moved;
}

void SpoolFile::finish() {
    // A second call does nothing, because the descriptor has already been released.
    if (!m_file) return;
    // release hands the descriptor over before closing, so the destructor never closes it again,
    // even when close fails; the error close reports becomes a write failure.
    if (::close(m_file.release()) != 0) failWrite();
}

}  // namespace tarnwickd::wire
