/*
 * Runs GfxSock against a real peer on the loopback interface: a server thread accepts one
 * connection and plays a script, while the test acts as the client through connect, send and recv.
 * Each message travels as a dav frame, a fixed header followed by the XML and an optional
 * attachment read from a file, and the helpers below build and read such frames from raw bytes.
 * The tests cover a full exchange with a multi-megabyte attachment, broken or hostile answers,
 * refused connections, bad attachment paths, a peer that leaves mid-upload, and a one-second
 * timeout. Each failure is expected as a GfxException whose message names the host and port or the
 * path.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "TempDir.h"
#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "dav/GfxSock.h"

namespace {

// A one-connection peer on 127.0.0.1 that runs a script against the accepted socket.
class LoopbackPeer {
public:
    // The address is zeroed, so the bind asks for port 0 and the system picks a free port, read
    // back with getsockname. Listening starts in the constructor, so a client can connect as soon
    // as the peer exists.
    explicit LoopbackPeer(std::function<void(int)> script) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 1);
        // The thread accepts exactly one connection, runs the script on it, then closes it.
        m_thread = std::thread([this, script = std::move(script)] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd >= 0) {
                script(fd);
                ::close(fd);
            }
        });
    }
    // The join waits for the script to finish, so values it captured by reference can be read once
    // the peer's scope has ended.
    ~LoopbackPeer() {
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Loops because recv may return fewer bytes than asked. It stops at end of stream or on an error
// and returns only what arrived, so a short result shows the peer stopped early.
std::string readExactly(int fd, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::recv(fd, bytes.data() + got, length - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// MSG_NOSIGNAL stops a send to a closed peer from raising SIGPIPE in the test process.
void writeAll(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// The header lengths come from the actual part sizes, so a prefix of the result is a frame that
// was cut short.
std::string frame(const std::string& xml, const std::string& attachment = {}) {
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), attachment.size()});
    return std::string(header.data(), header.size()) + xml + attachment;
}

// A minimal request whose service attribute the exchange test then looks for in the bytes the peer
// received.
std::unique_ptr<GfxNodeEx> requestDocument() {
    auto document = GfxNodeEx::newDocument();
    document->spawn("wps")->spawn("request")->setAttr("service", "ftp");
    return document;
}

// Bytes whose every position differs from its neighbours', so a lost or repeated piece shows.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Example: i = 0, 1, 2 give 0, 131 and 262 & 0xff = 6; the i / 251 term shifts the values so
    // they do not simply repeat every 256 bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

// The peer reads the header and then exactly the XML and attachment lengths it announces, and its
// answer frame carries an attachment the client does not use. The results are compared after the
// peer's scope, when its thread has joined.
TEST(Sock, ExchangeWithAttachment) {
    TempDir dir;
    // Larger than a socket buffer and not a round size: the file goes over in several pieces.
    const std::string payload = patternBytes(3 * 1024 * 1024 + 7);
    const std::string path = dir.write("drawing.tif", payload);
    std::string receivedXml, receivedAttachment;
    {
        LoopbackPeer peer([&](int fd) {
            const std::string head = readExactly(fd, dav::kFrameHeaderSize);
            const auto header = dav::decodeFrameHeader(head.data());
            if (!header) return;
            receivedXml = readExactly(fd, header->xmlLength);
            receivedAttachment = readExactly(fd, header->attachmentLength);
            writeAll(fd, frame("<wps><answer success=\"true\"/></wps>", "ignored"));
        });
        GfxSock sock;
        sock.connect("127.0.0.1", peer.port());
        sock.send(*requestDocument(), path);
        auto answer = sock.recv();
        EXPECT_EQ(answer->getChild("wps/answer")->getAttrOr("success"), "true");
    }
    EXPECT_NE(receivedXml.find("service=\"ftp\""), std::string::npos);
    EXPECT_EQ(receivedAttachment, payload);
}

// The name becomes the suffix of the generated test name.
struct BrokenAnswer {
    const char* name;
    std::string bytes;
};

class SockBrokenAnswer : public ::testing::TestWithParam<BrokenAnswer> {};

TEST_P(SockBrokenAnswer, RaisesAnErrorNamingHostAndPort) {
    LoopbackPeer peer([&](int fd) {
        readExactly(fd, dav::kFrameHeaderSize);
        writeAll(fd, GetParam().bytes);
    });
    GfxSock sock;
    sock.connect("127.0.0.1", peer.port());
    sock.send(*requestDocument());
    try {
        sock.recv();
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_NE(std::string(error.getErrorMessage()).find("127.0.0.1:" + std::to_string(peer.port())), std::string::npos)
            << error.getErrorMessage();
    }
}

// The cases: the peer closes at once, answers with text that has no frame magic, stops after 24
// bytes of a frame, frames non-XML, or frames 300,000 nested elements.
INSTANTIATE_TEST_SUITE_P(
    Cases, SockBrokenAnswer,
    ::testing::Values(BrokenAnswer{"Nothing", ""}, BrokenAnswer{"NotAFrame", "HTTP/1.1 200 OK\r\n\r\n"},
                      BrokenAnswer{"CutMidFrame", frame("<wps><answer/></wps>").substr(0, 24)},
                      BrokenAnswer{"NotXml", frame("garbage")},
                      // A hostile server's answer: refused by the reader, not a stack overflow.
                      BrokenAnswer{"NestedTooDeep", frame("<wps>" + [] {
                                       std::string nested;
                                       for (int i = 0; i < 300'000; ++i) nested += "<a>";
                                       return nested;
                                   }())}),
    [](const ::testing::TestParamInfo<BrokenAnswer>& info) { return std::string(info.param.name); });

// The probe is bound to a free port and closed, so nothing listens there and connect must fail
// with the host, port and "refused" in its message. An empty host or port 0 must throw as well.
TEST(Sock, RefusedConnectionNamesHostAndPort) {
    // A port that was just free: bind, read it back, close.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(probe);

    GfxSock sock;
    try {
        sock.connect("127.0.0.1", port);
        FAIL() << "connected to a closed port";
    } catch (const GfxException& error) {
        const std::string message = error.getErrorMessage();
        EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
        EXPECT_NE(message.find("refused"), std::string::npos) << message;
    }
    EXPECT_THROW(sock.connect("", 12288), GfxException);
    EXPECT_THROW(sock.connect("127.0.0.1", 0), GfxException);
}

// A missing file and a folder are both given as the attachment, and each must make send throw
// before any byte goes out. The peer tries to read one byte and records whether anything arrived.
TEST(Sock, MissingOrUnreadableAttachmentIsReportedBeforeAnythingIsSent) {
    TempDir dir;
    for (const std::string& path : {(dir.path() / "absent.tif").string(), dir.path().string()}) {
        bool peerGotBytes = false;
        {
            LoopbackPeer peer([&](int fd) { peerGotBytes = !readExactly(fd, 1).empty(); });
            GfxSock sock;
            sock.connect("127.0.0.1", peer.port());
            try {
                sock.send(*requestDocument(), path);
                FAIL() << "sent " << path;
            } catch (const GfxException& error) {
                EXPECT_NE(std::string(error.getErrorMessage()).find(path), std::string::npos);
            }
            // Closing gives the peer's read an end of stream, so its thread can end and the join
            // at the end of the scope returns.
            sock.close();
        }
        EXPECT_FALSE(peerGotBytes) << path;
    }
}

// The peer takes 64 KiB of a 32 MiB upload and then shuts the socket down, so the client's later
// writes fail. send must throw, and SIGPIPE must be neither left blocked nor pending afterwards.
TEST(Sock, PeerThatLeavesDuringTheFileRaisesAnErrorAndNoSignal) {
    TempDir dir;
    const std::string path = dir.write("large.tif", patternBytes(32 * 1024 * 1024));
    LoopbackPeer peer([](int fd) {
        readExactly(fd, 64 * 1024);
        ::shutdown(fd, SHUT_RDWR);
    });
    GfxSock sock;
    sock.connect("127.0.0.1", peer.port());
    // A SIGPIPE would end this test program here.
    EXPECT_THROW(sock.send(*requestDocument(), path), GfxException);
    // A null new set makes pthread_sigmask only read the current mask.
    sigset_t blocked;
    sigemptyset(&blocked);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_EQ(sigismember(&blocked, SIGPIPE), 0) << "SIGPIPE left blocked";
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "SIGPIPE left pending";
}

// The variable sets a one-second timeout, and the peer reads but never answers, so recv must give
// up with an error.
TEST(Sock, SilentPeerTimesOut) {
    ::setenv("TARNWICK_SOCKET_TIMEOUT", "1", 1);
    LoopbackPeer peer([](int fd) { readExactly(fd, 1'000'000); });  // reads until the client leaves
    GfxSock sock;
    sock.connect("127.0.0.1", peer.port());
    sock.send(*requestDocument());
    EXPECT_THROW(sock.recv(), GfxException);
    // Closing ends the peer's read loop, so its thread can join.
    sock.close();
    ::unsetenv("TARNWICK_SOCKET_TIMEOUT");
}

}  // namespace
