/*
 * Relays TCP connections from a loopback port to the server's port on one background thread,
 * handling one connection at a time. The constructor binds and listens, then starts Serve_, which
 * polls the listener every 50 ms so that m_stop set by the destructor is noticed. Each accepted
 * connection is either closed at once while m_cut is set, or handed to Relay_, which opens a fresh
 * server connection and copies bytes both ways until the server side ends. m_exchanges counts
 * relayed connections only.
 */
#include "LoopbackProxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/Loopback.h"
#include "twplatform/UniqueFd.h"

namespace client_test {

namespace {

constexpr int kPollMilliseconds = 50;

// Copies what one side sent to the other; false at its end.
bool pass(int from, int to) {
    char buffer[65536];
    const ssize_t received = ::recv(from, buffer, sizeof buffer, 0);
    // Zero means the peer closed and a negative value an error; either ends this direction.
    if (received <= 0) return false;
    for (ssize_t sent = 0; sent < received;) {
        // The loop covers partial sends; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        const ssize_t step = ::send(to, buffer + sent, static_cast<std::size_t>(received - sent), MSG_NOSIGNAL);
        if (step <= 0) return false;
        sent += step;
    }
    return true;
}

}  // namespace

LoopbackProxy::LoopbackProxy(int serverPort) : m_serverPort(serverPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    m_port = tarnwick_test::freeLoopbackPort();
    const sockaddr_in address = tarnwick_test::loopbackAddress(m_port);
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        ::close(m_listener);
        throw std::runtime_error("the proxy cannot listen");
    }
    m_thread = std::thread([this] { Serve_(); });
}

LoopbackProxy::~LoopbackProxy() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void LoopbackProxy::Serve_() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const twplatform::UniqueFd client(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
        // A connection accepted while cut is closed by UniqueFd right away and not counted.
        if (!client || m_cut) continue;
        Relay_(client.get());
        ++m_exchanges;
    }
}

void LoopbackProxy::Relay_(int client) const {
    const twplatform::UniqueFd server(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = tarnwick_test::loopbackAddress(m_serverPort);
    if (!server || ::connect(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    pollfd ends[2] = {{client, POLLIN, 0}, {server.get(), POLLIN, 0}};
    while (!m_stop) {
        if (::poll(ends, 2, kPollMilliseconds) <= 0) continue;
        // When the client stops sending, the server's write side is shut so it sees the end of the
        // request; the client end leaves the poll set (poll skips fd -1) while replies keep
        // flowing back.
        if ((ends[0].revents & (POLLIN | POLLHUP)) != 0 && !pass(client, server.get())) {
            ::shutdown(server.get(), SHUT_WR);
            ends[0].fd = -1;
        }
        if ((ends[1].revents & (POLLIN | POLLHUP)) != 0 && !pass(server.get(), client)) return;
    }
}

}  // namespace client_test
