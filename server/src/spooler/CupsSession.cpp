/*
 * Holds one HTTP connection to a CUPS scheduler and sends IPP requests about one queue over it.
 * The constructor turns the server string into host and port, connects, and builds the printer URI
 * and resource path that newRequest and send use for every request. send sorts the scheduler's
 * status into an answer or a SpoolError coded as queue missing, server unreachable or refused.
 */
#include "spooler/CupsSession.h"

#include <charconv>

#include "spooler/SpoolError.h"

namespace tarnwickd::spooler {

namespace {

constexpr int kConnectTimeoutMs = 10000;

struct Address {
    std::string host;
    int port = 0;
};

Address addressOf(const std::string& server) {
    // Empty means libcups' own server setting and IPP port.
    if (server.empty()) return {cupsServer(), ippPort()};
    // Port 0 marks a socket path; the whole string is the host.
    if (server.front() == '/') return {server, 0};  // a local socket
    // The last colon splits off the port: "print01:631" gives host "print01" and port 631, while
    // "print01:ipp" or "print01:631x" fails the number check and is used whole as the host with
    // the default port.
    const auto colon = server.rfind(':');
    if (colon == std::string::npos) return {server, ippPort()};
    int port = 0;
    const auto [end, error] = std::from_chars(server.data() + colon + 1, server.data() + server.size(), port);
    if (error != std::errc() || end != server.data() + server.size()) return {server, ippPort()};
    return {server.substr(0, colon), port};
}

}  // namespace

CupsSession::CupsSession(const std::string& server, std::string queue) : m_queue(std::move(queue)) {
    const Address address = addressOf(server);
    // A socket path is shown without a port in messages.
    m_serverName = address.port ? address.host + ":" + std::to_string(address.port) : address.host;
    // A blocking connection that waits up to ten seconds to connect.
    m_http.reset(httpConnect2(address.host.c_str(), address.port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              kConnectTimeoutMs, nullptr));
    if (!m_http) {
        throw SpoolError(ErrorCode::kCupsUnreachable,
                         "CUPS サーバー " + m_serverName + " に接続できません（" + cupsLastErrorString() + "）。");
    }
    char uri[HTTP_MAX_URI];
    // The URI's host is always "localhost", with the connection's port or the IPP default for a
    // socket.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     address.port ? address.port : ippPort(), "/printers/%s", m_queue.c_str());
    m_printerUri = uri;
    m_resource = "/printers/" + m_queue;
}

IppMessage CupsSession::newRequest(ipp_op_t operation) const {
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_printerUri.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

IppMessage CupsSession::send(IppMessage request, int documentFd, bool notFoundIsError) {
    // release() hands the request to cupsDoIORequest, which frees it; -1 means no answer document
    // is written to a file.
    IppMessage answer(cupsDoIORequest(m_http.get(), request.release(), m_resource.c_str(), documentFd, -1));
    m_lastStatus = cupsLastError();
    // Statuses up to OK_EVENTS_COMPLETE are the successful ones; a success with no answer falls
    // through and is reported as unreachable below.
    if (m_lastStatus <= IPP_STATUS_OK_EVENTS_COMPLETE && answer) return answer;
    if (m_lastStatus == IPP_STATUS_ERROR_NOT_FOUND) {
        // The answer may be null here; the caller reads lastStatus to tell.
        if (!notFoundIsError) return answer;
        throw SpoolError(ErrorCode::kCupsQueueMissing,
                         "CUPS キュー \"" + m_queue + "\" が CUPS サーバー " + m_serverName + " にありません。");
    }
    if (m_lastStatus == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || m_lastStatus == IPP_STATUS_ERROR_INTERNAL || !answer) {
        throw SpoolError(ErrorCode::kCupsUnreachable,
                         "CUPS サーバー " + m_serverName + " と通信できません（" + cupsLastErrorString() + "）。");
    }
    throw SpoolError(ErrorCode::kCupsRefused,
                     "CUPS キュー \"" + m_queue + "\" が要求を受け付けませんでした（" + cupsLastErrorString() + "）。");
}

}  // namespace tarnwickd::spooler
