/*
 * A loopback relay for tests. The constructor binds a listener to a port the kernel picks and
 * starts one thread that polls it every 50 ms and handles accepted connections one at a time,
 * reading one frame from each. For every frame, Relay_ parses the XML, records the request under
 * m_mutex, asks the rule whether to pass it on, and if so sends the same bytes upstream and
 * returns the one answer frame. The query methods read the record under the same mutex, and the
 * destructor sets m_stopping and joins the thread.
 */
#include "support/WireRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>

#include "dav/GfxFrame.h"
#include "support/Loopback.h"
#include "support/SocketBytes.h"

namespace registration_test {

namespace {

// One whole frame (header, XML, attachment) as it came; empty when the peer broke off.
std::string readFrame(int fd, std::size_t& xmlLength, std::size_t& attachmentLength) {
    // The header is read first at its fixed size so that its lengths say how many more bytes to
    // wait for. The string then grows in place, so the result still starts with the header and can
    // be forwarded byte for byte.
    std::string frame(dav::kFrameHeaderSize, '\0');
    if (!tarnwick_test::receiveExactly(fd, frame.data(), frame.size())) return {};
    const auto header = dav::decodeFrameHeader(frame.data());
    // A header that does not decode gives the same empty result as a peer that broke off, so
    // callers handle only one failure case.
    if (!header) return {};
    xmlLength = header->xmlLength;
    attachmentLength = static_cast<std::size_t>(header->attachmentLength);
    frame.resize(dav::kFrameHeaderSize + xmlLength + attachmentLength);
    if (!tarnwick_test::receiveExactly(fd, frame.data() + dav::kFrameHeaderSize, xmlLength + attachmentLength)) return {};
    return frame;
}

// Returns an empty handle when either socket or connect fails; Relay_ then sends nothing back to
// the client.
twplatform::UniqueFd connectTo(int port) {
    twplatform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = tarnwick_test::loopbackAddress(port);
    if (!socket || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    return socket;
}

}  // namespace

// Walks wps/request/SqlList and takes each child's value attribute in document order. The result
// is empty when the request has no document or no SqlList.
std::vector<std::string> RelayedRequest::statements() const {
    std::vector<std::string> result;
    const GfxNode* request = document ? document->getChild("wps/request") : nullptr;
    const GfxNode* list = request != nullptr ? request->getChild("SqlList") : nullptr;
    if (list == nullptr) return result;
    for (int i = 0; i < list->getChildSize(); ++i) result.push_back(list->getChild(i)->getAttrOr("value"));
    return result;
}

WireRelay::WireRelay(int upstreamPort) : m_upstreamPort(upstreamPort) {
    m_listener.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Port 0 lets the kernel choose a free port; getsockname reads the chosen port back into
    // address, and m_port takes it in host byte order.
    sockaddr_in address = tarnwick_test::loopbackAddress(0);
    socklen_t length = sizeof address;
    if (!m_listener || ::bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener.get(), 64) != 0 ||
        ::getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only after the listener is listening and m_port is set, so Serve_ never
    // runs on a relay that is still being built.
    m_thread = std::thread([this] { Serve_(); });
}

WireRelay::~WireRelay() {
    // The loop checks m_stopping only between polls of at most 50 ms, so join waits for at most
    // that long plus any exchange already being relayed.
    m_stopping = true;
    m_thread.join();
}

void WireRelay::setRule(Rule rule) {
    const std::lock_guard guard(m_mutex);
    m_rule = std::move(rule);
}

void WireRelay::clearRecord() {
    const std::lock_guard guard(m_mutex);
    m_requests.clear();
}

std::size_t WireRelay::requestCount() const {
    const std::lock_guard guard(m_mutex);
    return m_requests.size();
}

std::vector<std::string> WireRelay::services() const {
    const std::lock_guard guard(m_mutex);
    std::vector<std::string> result;
    for (const auto& request : m_requests) result.push_back(request.service);
    return result;
}

std::vector<std::vector<std::string>> WireRelay::batches(const std::string& service) const {
    const std::lock_guard guard(m_mutex);
    std::vector<std::vector<std::string>> result;
    for (const auto& request : m_requests) {
        if (request.service == service) result.push_back(request.statements());
    }
    return result;
}

std::size_t WireRelay::attachmentBytes(std::size_t index) const {
    const std::lock_guard guard(m_mutex);
    return index < m_requests.size() ? m_requests[index].attachmentBytes : 0;
}

std::unique_ptr<GfxNode> WireRelay::document(std::size_t index) const {
    const std::lock_guard guard(m_mutex);
    if (index >= m_requests.size() || !m_requests[index].document) return nullptr;
    // A copy is returned so the caller can keep it after the lock is released and after
    // clearRecord drops the record.
    return m_requests[index].document->duplicate(true);
}

void WireRelay::Serve_() {
    while (!m_stopping) {
        pollfd waiting{m_listener.get(), POLLIN, 0};
        // Both a timeout and a poll error simply go round the loop again, which keeps m_stopping
        // checked at least every 50 ms.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const twplatform::UniqueFd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        // Relay_ runs on this same thread, so a second client waits in the listen backlog of 64
        // until the current exchange ends.
        if (client) Relay_(client.get());
    }
}

void WireRelay::Relay_(int client) {
    std::size_t xmlLength = 0;
    std::size_t attachmentLength = 0;
    const std::string frame = readFrame(client, xmlLength, attachmentLength);
    if (frame.empty()) return;

    RelayedRequest request;
    request.document = dav::parseMessage(std::string_view(frame).substr(dav::kFrameHeaderSize, xmlLength));
    const GfxNode* element = request.document->getChild("wps/request");
    request.service = element != nullptr ? element->getAttrOr("service") : std::string();
    request.attachmentBytes = attachmentLength;

    // The rule and the index are copied under the lock, but the rule runs outside it, because a
    // rule that called requestCount or document while the lock was held would deadlock. The index
    // is the count before the push, so the first request after clearRecord gets 0.
    Rule rule;
    std::size_t index = 0;
    {
        const std::lock_guard guard(m_mutex);
        rule = m_rule;
        index = m_requests.size();
    }
    const Action action = rule ? rule(index, request) : Action::Forward;
    // The request is recorded before anything goes upstream, so a cut-off request appears in the
    // record too, with forwarded set to false.
    request.forwarded = action == Action::Forward;
    {
        const std::lock_guard guard(m_mutex);
        m_requests.push_back(std::move(request));
    }
    if (action == Action::CutOff) return;  // closed without an answer

    // Each request opens a new upstream connection. If the connect, the send or the read of the
    // answer fails, the client gets no answer, just as with CutOff.
    const twplatform::UniqueFd upstream = connectTo(m_upstreamPort);
    if (!upstream || !tarnwick_test::sendAll(upstream.get(), frame)) return;
    std::size_t answerXml = 0;
    std::size_t answerAttachment = 0;
    const std::string answer = readFrame(upstream.get(), answerXml, answerAttachment);
    if (!answer.empty()) tarnwick_test::sendAll(client, answer);
}

}  // namespace registration_test
