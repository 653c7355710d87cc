/*
 * Frames XML messages over a TCP connection to one host and port. connect resolves the name and
 * tries each address with a non-blocking connect bounded by a ten-second poll. The descriptor
 * stays non-blocking, so writeAll, readAll and sendFile wait with poll on EAGAIN, using the read
 * time-out. send writes a frame header, the serialized XML and, optionally, a regular file's
 * bytes; recv reads a header and the XML, discards any attachment and parses the XML. send and
 * recv fail until connect has succeeded, and every failure goes through fail, which throws
 * GfxException (10000) naming host and port.
 */
#include "dav/GfxSock.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SigpipeSuppressed.h"
#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "twplatform/UniqueFd.h"

namespace {

constexpr long kSocketErrorCode = 10000;
constexpr int kConnectTimeoutMs = 10'000;
// Used when TARNWICK_SOCKET_TIMEOUT is unset or invalid: ten minutes.
constexpr int kDefaultReadTimeoutSeconds = 600;
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;
// Bytes handed to one sendfile call; the kernel moves at most about 2 GiB per call anyway.
constexpr std::uint64_t kSendfileBytes = std::uint64_t{1} << 30;

// Reads the environment on every call, so each wait sees the current value. "30" gives 30000 ms;
// "30s" is rejected because end does not reach the terminator; "0" or anything over 86400 (one
// day) falls back to 600000 ms.
int readTimeoutMs() {
    const char* text = std::getenv("TARNWICK_SOCKET_TIMEOUT");
    if (text != nullptr) {
        char* end = nullptr;
        const long seconds = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && seconds > 0 && seconds <= 86'400) return static_cast<int>(seconds * 1000);
    }
    return kDefaultReadTimeoutSeconds * 1000;
}

// Lets a unique_ptr free the getaddrinfo list on every exit, including the throw from fail.
struct AddressListDeleter {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

// Waits for the descriptor; false on time-out, errno set on failure.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    // The deadline is fixed once, so a retry after EINTR waits only for the time left rather than
    // the full time-out again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Remaining time is clamped at zero, so a deadline that has already passed becomes a final
        // non-waiting poll instead of a negative, endless one.
        const int result = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
        // revents is not inspected, so POLLERR or POLLHUP also count as ready and the following
        // call sees the error.
        if (result > 0) return true;
        if (result == 0) {
            // Gives callers a meaningful errno for strerror, since poll leaves errno untouched on
            // time-out.
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR) return false;
    }
}

// Connects one address within the time-out; the connected descriptor or -1 with errno set.
int connectWithin(const addrinfo& address, int timeoutMs) {
    // Non-blocking, so connect returns EINPROGRESS at once and the wait can be bounded; the flag
    // stays on, which is why every I/O loop handles EAGAIN.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0) return -1;
    int result = ::connect(fd, address.ai_addr, address.ai_addrlen);
    // If waitFor times out, result stays non-zero and errno is ETIMEDOUT from waitFor.
    if (result != 0 && errno == EINPROGRESS) {
        if (waitFor(fd, POLLOUT, timeoutMs)) {
            int error = 0;
            socklen_t length = sizeof(error);
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            errno = error;
            result = error == 0 ? 0 : -1;
        }
    }
    if (result != 0) {
        // close may overwrite errno; it is restored so connect's lastError reports the real
        // connect failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace

GfxSock::~GfxSock() { close(); }

void GfxSock::close() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void GfxSock::fail(const std::string& cause) const {
    GFX_THROW(kSocketErrorCode, "サーバー " + m_host + ":" + std::to_string(m_port) + " との通信に失敗しました: " + cause);
}

// Any earlier connection is closed first; host and port are stored before validation so even the
// validation messages name them.
void GfxSock::connect(const std::string& host, int port) {
    close();
    m_host = host;
    m_port = port;
    if (host.empty()) fail("サーバー名が設定されていません。");
    if (port <= 0 || port > 65535) fail("ポート番号が正しくありません。");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) fail(std::string("名前を解決できません (") + ::gai_strerror(lookup) + ")");
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(found);

    // Kept only if the address list is empty and the loop never runs.
    int lastError = ECONNREFUSED;
    // Addresses are tried in getaddrinfo's order, each with its own ten-second limit; the first
    // success ends the search, and errno from the last failure is what gets reported.
    for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
        const int fd = connectWithin(*address, kConnectTimeoutMs);
        if (fd >= 0) {
            m_fd = fd;
            return;
        }
        lastError = errno;
    }
    fail(std::string("接続できません (") + std::strerror(lastError) + ")");
}

void GfxSock::writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
        const ssize_t n = ::send(m_fd, data, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!waitFor(m_fd, POLLOUT, readTimeoutMs())) fail(std::string("送信できません (") + std::strerror(errno) + ")");
                continue;
            }
            fail(std::string("送信できません (") + std::strerror(errno) + ")");
        }
        // Short sends advance the pointer: for 100 bytes, a send returning 60 leaves 40 for the
        // next pass.
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void GfxSock::readAll(char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::recv(m_fd, data, length, 0);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        // recv returning 0 means the peer closed the connection before length bytes arrived.
        if (n == 0) fail("応答の途中で接続が切れました。");
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(m_fd, POLLIN, readTimeoutMs())) fail(std::string("応答がありません (") + std::strerror(errno) + ")");
            continue;
        }
        fail(std::string("受信できません (") + std::strerror(errno) + ")");
    }
}

void GfxSock::send(const GfxNode& document) {
    if (m_fd < 0) fail("接続されていません。");
    const std::string xml = dav::serializeMessage(document);
    // Checked before the length is narrowed to 32 bits for the header.
    if (xml.size() > dav::kMaxFrameXmlLength) fail("送信する XML が大きすぎます。");
    // The header announces the XML length and an attachment length of zero.
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), 0});
    writeAll(header.data(), header.size());
    writeAll(xml.data(), xml.size());
}

void GfxSock::send(const GfxNode& document, const std::string& attachmentPath) {
    if (m_fd < 0) fail("接続されていません。");
    // The file is opened and checked before any byte is written, so a missing or non-regular file
    // fails without a partial frame on the wire.
    const twplatform::UniqueFd file(::open(attachmentPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fail("ファイル \"" + attachmentPath + "\" を開けません。");
    }
    // The header promises exactly this size, taken from fstat; sendFile must deliver that many
    // bytes.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::string xml = dav::serializeMessage(document);
    if (xml.size() > dav::kMaxFrameXmlLength) fail("送信する XML が大きすぎます。");
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), size});
    writeAll(header.data(), header.size());
    writeAll(xml.data(), xml.size());
    sendFile(file.get(), size, attachmentPath);
}

void GfxSock::sendFile(int file, std::uint64_t size, const std::string& path) {
    // The kernel moves the file's pages to the socket: no copy passes through this process.
    const dav::SigpipeSuppressed quiet;  // sendfile has no MSG_NOSIGNAL
    // sendfile advances offset itself through the pointer, which is why a positive result simply
    // continues the loop.
    off_t offset = 0;
    while (static_cast<std::uint64_t>(offset) < size) {
        // At most 1 GiB per call: a 3 GiB file needs at least three calls.
        const auto want = static_cast<std::size_t>(std::min(size - static_cast<std::uint64_t>(offset), kSendfileBytes));
        const ssize_t sent = ::sendfile(m_fd, file, &offset, want);
        if (sent > 0) continue;
        if (sent == 0) fail("ファイル \"" + path + "\" を読み込めません。");  // it became shorter
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(m_fd, POLLOUT, readTimeoutMs())) fail(std::string("送信できません (") + std::strerror(errno) + ")");
            continue;
        }
        // When sendfile cannot serve this descriptor pair, copying resumes from the current
        // offset, so bytes already sent are not repeated.
        if (errno == EINVAL || errno == ENOSYS) return copyFile(file, offset, size, path);
        fail(std::string("送信できません (") + std::strerror(errno) + ")");
    }
}

// Copies 64 KiB at a time with pread at an explicit offset, sending each chunk with writeAll,
// until size bytes have gone.
void GfxSock::copyFile(int file, off_t offset, std::uint64_t size, const std::string& path) {
    std::vector<char> chunk(kChunkSize);
    while (static_cast<std::uint64_t>(offset) < size) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - static_cast<std::uint64_t>(offset), chunk.size()));
        const ssize_t got = ::pread(file, chunk.data(), want, offset);
        if (got < 0 && errno == EINTR) continue;
        // got == 0 means the file ended before size bytes; a read error ends it the same way.
        if (got <= 0) fail("ファイル \"" + path + "\" を読み込めません。");
        writeAll(chunk.data(), static_cast<std::size_t>(got));
        offset += got;
    }
}

std::unique_ptr<GfxNodeEx> GfxSock::recv() {
    if (m_fd < 0) fail("接続されていません。");
    std::array<char, dav::kFrameHeaderSize> headerBytes{};
    readAll(headerBytes.data(), headerBytes.size());
    const std::optional<dav::FrameHeader> header = dav::decodeFrameHeader(headerBytes.data());
    if (!header) fail("応答の形式が正しくありません。");
    // xmlLength comes from the decoded header and is allocated in full before the read.
    std::string xml(header->xmlLength, '\0');
    readAll(xml.data(), xml.size());
    // Attachment bytes are read and dropped so the stream stays aligned for the next frame: 150
    // KiB goes as 64, 64 and 22 KiB.
    std::vector<char> discard(kChunkSize);
    for (std::uint64_t left = header->attachmentLength; left > 0;) {
        const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(left, discard.size()));
        readAll(discard.data(), part);
        left -= part;
    }
    // A parse error is rethrown through fail so its message also names the server.
    try {
        return dav::parseMessage(xml);
    } catch (const GfxException& error) {
        fail(std::string("応答を読み取れません (") + error.getErrorMessage() + ")");
    }
}
