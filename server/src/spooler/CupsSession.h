#pragma once
// One conversation with a CUPS scheduler about one queue, through libcups: the
// connection, the queue's URI, and IPP requests whose answers are freed on their own.
// Failures come back as SpoolError in words for people: the queue is missing, the
// scheduler cannot be reached, or it refused.

#include <cups/cups.h>

#include <memory>
#include <string>

namespace tarnwickd::spooler {

struct IppDeleter {
    void operator()(ipp_t* ipp) const noexcept { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

class CupsSession {
public:
    // server: "host:port", a socket path, or empty for the system's scheduler. Throws SpoolError.
    CupsSession(const std::string& server, std::string queue);

    const std::string& queue() const noexcept { return m_queue; }
    const std::string& serverName() const noexcept { return m_serverName; }

    // A request on the queue (printer-uri and requesting-user-name filled in).
    IppMessage newRequest(ipp_op_t operation) const;
    // Sends it (with the document read from documentFd when that is not -1). Throws
    // SpoolError unless the scheduler answered with success; notFoundIsError false lets
    // a "not found" answer through for the caller to read.
    IppMessage send(IppMessage request, int documentFd = -1, bool notFoundIsError = true);

    // The IPP status of the last answer.
    ipp_status_t lastStatus() const noexcept { return m_lastStatus; }

private:
    struct HttpCloser {
        void operator()(http_t* http) const noexcept { httpClose(http); }
    };

    std::string m_queue;
    std::string m_serverName;
    std::string m_printerUri;
    std::string m_resource;
    std::unique_ptr<http_t, HttpCloser> m_http;
    ipp_status_t m_lastStatus = IPP_STATUS_OK;
};

}  // namespace tarnwickd::spooler
