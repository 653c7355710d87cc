#include "support/Loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <stdexcept>

#include "twplatform/UniqueFd.h"

namespace tarnwick_test {

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

int freeLoopbackPort() {
    const twplatform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (!socket || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    // The socket closes on return, leaving the chosen port unbound for the caller to listen on.
    return ntohs(address.sin_port);
}

}  // namespace tarnwick_test
