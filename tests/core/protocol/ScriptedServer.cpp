#include "ScriptedServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "dav/GfxHex.h"
#include "support/Loopback.h"
#include "support/SocketBytes.h"

namespace twtest {

namespace {

// Bounds how long the destructor waits for the acceptor to notice m_stopping, since the stop flag
// is only rechecked between polls.
constexpr int kPollMilliseconds = 50;
// Used as SO_RCVTIMEO, so a client that sends only part of a frame makes the worker's reads fail
// after five seconds instead of blocking its join in the destructor.
constexpr timeval kReadTimeout{5, 0};

// A frame is the encoded header, carrying the XML length and an attachment length of 0, followed
// by the XML bytes.
std::string frameOf(std::string_view xml) {
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), 0});
    return std::string(header.data(), header.size()) + std::string(xml);
}

// Sizes the buffer to the expected length first so receiveExactly can fill it in place; its result
// alone decides whether the read counts.
bool readExactly(int fd, std::string& bytes, std::size_t length) {
    bytes.assign(length, '\0');
    return tarnwick_test::receiveExactly(fd, bytes.data(), length);
}

// The listener is bound with port argument 0, so this reads back the port actually assigned; the
// result of getsockname is not checked.
int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

ScriptedReply xmlReply(std::string_view xml) { return ScriptedReply{frameOf(xml), {}}; }

// Attributes and children are spliced in as raw text, with no escaping:
// answerReply("success=\"true\"", "0") yields <answer success="true">0</answer> inside <wps>.
ScriptedReply answerReply(std::string_view attributes, std::string_view children) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wps><answer ";
    xml += attributes;
    xml += ">";
    xml += children;
    xml += "</answer></wps>";
    return xmlReply(xml);
}

ScriptedReply successReply(std::string_view children) { return answerReply("success=\"true\"", children); }

std::string hexMessage(std::string_view text) { return gfxHexDump(text); }

// Gives an empty string both when the bytes did not parse and when there is no wps/request
// element.
std::string RecordedRequest::service() const {
    const GfxNode* element = request();
    return element != nullptr ? element->getAttrOr("service") : std::string();
}

// If socket, bind or listen fails, the descriptor is closed and construction throws, so no thread
// is started. m_port is set before the acceptor starts, so port() is valid as soon as the
// constructor returns.
ScriptedServer::ScriptedServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = tarnwick_test::loopbackAddress(0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 16) != 0) {
        if (m_listener >= 0) ::close(m_listener);
        throw std::runtime_error("scripted server cannot listen on 127.0.0.1");
    }
    m_port = boundPort(m_listener);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters: the acceptor is joined first because it alone appends to m_workers without
// the mutex, so the worker list is stable before it is walked. The listener is closed last.
ScriptedServer::~ScriptedServer() {
    m_stopping = true;
    m_acceptor.join();
    for (auto& worker : m_workers) worker.join();
    ::close(m_listener);
}

void ScriptedServer::enqueue(ScriptedReply reply) {
    const std::lock_guard guard(m_mutex);
    m_replies.push_back(std::move(reply));
}

std::size_t ScriptedServer::requestCount() const {
    const std::lock_guard guard(m_mutex);
    return m_requests.size();
}

// The reference stays valid after later arrivals because std::deque::push_back does not invalidate
// references to existing elements; the lock covers only the lookup.
const RecordedRequest& ScriptedServer::request(std::size_t index) const {
    const std::lock_guard guard(m_mutex);
    if (index >= m_requests.size()) throw std::out_of_range("no such request");
    return m_requests[index];
}

std::vector<std::string> ScriptedServer::services() const {
    const std::lock_guard guard(m_mutex);
    std::vector<std::string> names;
    for (const auto& recorded : m_requests) names.push_back(recorded.service());
    return names;
}

// An empty queue yields successReply() with no children, so exchanges the test did not script
// still succeed.
ScriptedReply ScriptedServer::nextReply() {
    const std::lock_guard guard(m_mutex);
    if (m_replies.empty()) return successReply();
    ScriptedReply reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

// The poll timeout makes the loop recheck m_stopping at least every 50 ms; a failed poll or accept
// just retries.
void ScriptedServer::acceptLoop() {
    while (!m_stopping) {
        pollfd watch{m_listener, POLLIN, 0};
        if (::poll(&watch, 1, kPollMilliseconds) <= 0) continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void ScriptedServer::serve(int fd) {
    // A connection counts as open from its acceptance until its answer is about to
    // go out: a client that serialises its exchanges cannot connect again before it
    // has read that answer, so only truly parallel exchanges overlap here.
    const int open = ++m_open;
    // Lock-free maximum: on failure compare_exchange_weak reloads most. The loop ends once this
    // thread stores its count or sees one at least as large. For example, with open 3 and most 2
    // it stores 3.
    int most = m_mostAtOnce;
    while (open > most && !m_mostAtOnce.compare_exchange_weak(most, open)) {
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kReadTimeout, sizeof(kReadTimeout));

    RecordedRequest recorded;
    std::string head, xml;
    bool complete = false;
    // A short read, or a header that decodeFrameHeader rejects, leaves complete false. The
    // connection is then closed with nothing recorded and no reply consumed.
    if (readExactly(fd, head, dav::kFrameHeaderSize)) {
        if (const auto header = dav::decodeFrameHeader(head.data())) {
            complete = readExactly(fd, xml, header->xmlLength) &&
                       readExactly(fd, recorded.attachment, header->attachmentLength);
        }
    }
    if (complete) {
        try {
            // XML that fails to parse is still recorded, with a null document, and it still
            // consumes a reply.
            recorded.document = dav::parseMessage(xml);
        } catch (const GfxException&) {
            recorded.document.reset();
        }
        // The request is recorded before the delay and before the answer goes out, so a client
        // that has its answer finds the request already counted. m_open drops just before sending,
        // as the comment above explains.
        ScriptedReply reply = nextReply();
        {
            const std::lock_guard guard(m_mutex);
            m_requests.push_back(std::move(recorded));
        }
        std::this_thread::sleep_for(reply.delay);
        --m_open;
        tarnwick_test::sendAll(fd, reply.bytes);
    } else {
        --m_open;
    }
    ::close(fd);
}

}  // namespace twtest
