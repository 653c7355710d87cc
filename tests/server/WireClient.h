/*
 * Builds wps/request documents the way the clients do, sends them over a GfxSock, and wraps the
 * reply in an Answer. An Answer reads wps/answer: its success flag, retcode, hex-restored message,
 * attributes and record children. exchange opens a fresh connection for each request, so every
 * call stands alone, and login and sessionOf build on it to get a session id. RawConnection works
 * beside them on a plain loopback TCP socket, for bytes outside the protocol and for seeing
 * whether the server closed the link.
 */
#pragma once
// A client of the wire for the tests: requests built as the clients build them,
// sent with the DAV socket, and raw bytes for what no client would send.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "dav/GfxHex.h"
#include "dav/GfxNode.h"
#include "dav/GfxSock.h"
#include "dezudozi/DezudoziCipher.h"

namespace tarnwickd::testing {

struct Request {
    std::unique_ptr<GfxNodeEx> document;
    GfxNode* request;
};

inline Request makeRequest(const std::string& provider, const std::string& service,
                           const std::string& sessionId = {}) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* request = document->spawn("wps")->spawn("request");
    request->setAttr("provider", provider);
    request->setAttr("service", service);
    // An empty session id leaves the attribute off instead of sending it blank.
    if (!sessionId.empty()) request->setAttr("session-id", sessionId);
    return {std::move(document), request};
}

class Answer {
public:
    explicit Answer(std::unique_ptr<GfxNodeEx> document) : m_document(std::move(document)) {
        m_answer = m_document->getChild("wps/answer");
    }
    const GfxNode& node() const { return *m_answer; }
    // This is false when the reply has no wps/answer, as well as when success holds anything but
    // true.
    bool success() const { return m_answer && m_answer->getAttrOr("success") == "true"; }
    int retcode() const { return std::stoi(m_answer->getAttrOr("retcode", "0")); }
    std::string message() const { return gfxHexRestore(m_answer->getAttrOr("message")); }
    std::string attr(const std::string& name) const { return m_answer->getAttrOr(name); }
    int records() const {
        int count = 0;
        // Only children named record are counted; the answer's other children are skipped.
        for (int i = 0; i < m_answer->getChildSize(); ++i) count += m_answer->getChild(i)->getName() == "record";
        return count;
    }
    const GfxNode* record(int index) const {
        int seen = 0;
        for (int i = 0; i < m_answer->getChildSize(); ++i) {
            // index counts records only, not other children, so an index past the last record
            // gives null.
            if (m_answer->getChild(i)->getName() == "record" && seen++ == index) return m_answer->getChild(i);
        }
        return nullptr;
    }

private:
    std::unique_ptr<GfxNodeEx> m_document;
    const GfxNode* m_answer = nullptr;
};

inline Answer exchange(unsigned short port, const Request& request,
                       const std::optional<std::string>& attachmentPath = std::nullopt) {
    GfxSock socket;
    socket.connect("127.0.0.1", port);
    if (attachmentPath) {
        socket.send(*request.document, *attachmentPath);
    } else {
        socket.send(*request.document);
    }
    return Answer(socket.recv());
}

inline Answer login(unsigned short port, const std::string& id, const std::string& password) {
    auto request = makeRequest("BBS", "login");
    GfxNode* user = request.request->spawn("param-list")->spawn("user");
    user->setAttr("id", id);
    // The password is sent through encodePassword, not as typed, and the datasource is fixed.
    user->setAttr("passwd", dezudozi::encodePassword(password));
    user->setAttr("datasource", "tyk:0473");
    return exchange(port, request);
}

// A session of the demo's user1, or of whoever is named.
inline std::string sessionOf(unsigned short port, const std::string& id = "user1",
                             const std::string& password = "pass1") {
    return login(port, id, password).attr("session-id");
}

// A raw connection for bytes no client would send; reads time out after 10 s.
class RawConnection {
public:
    explicit RawConnection(unsigned short port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        timeval timeout{10, 0};
        // SO_RCVTIMEO bounds every recv, so a server that never answers makes the reads fail
        // instead of hanging the test.
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is kept as a flag instead of being thrown, so tests check connected().
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE, and the result is ignored.
    void send(const std::string& bytes) { (void)::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // True when the server closed the connection (end of stream or reset) without an answer.
    bool closedByServer() {
        char byte = 0;
        const ssize_t got = ::recv(m_fd, &byte, 1, 0);
        // A timeout returns -1 with another errno and counts as still open; a byte that does
        // arrive also gives false and is consumed.
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

    std::string receive(std::size_t count) {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(m_fd, bytes.data() + got, count - got, 0);
            // End of stream, an error or the timeout stops the loop, so fewer than count bytes may
            // come back.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    int m_fd;
    bool m_connected = false;
};

}  // namespace tarnwickd::testing
