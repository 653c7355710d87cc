/*
 * Makes one round trip on a socket local to the call: connect to host and port, send the request
 * with or without the named file, and return what comes back.
 */
#include "protocol/MessageExchange.h"

#include "dav/GfxSock.h"

namespace jobcore_protocol {

std::unique_ptr<GfxNodeEx> exchangeMessage(const std::string& host, int port, const GfxNode& request,
                                           const std::string* attachmentPath) {
    GfxSock socket;
    socket.connect(host, port);
    if (attachmentPath != nullptr) {
        socket.send(request, *attachmentPath);
    } else {
        socket.send(request);
    }
    return socket.recv();
}

}  // namespace jobcore_protocol
