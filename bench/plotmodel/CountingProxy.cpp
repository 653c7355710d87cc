/*
 * Runs a loopback TCP relay. The constructor binds port 0, reads back the port the kernel
 * assigned, and starts an accept thread. That thread gives each accepted client its own relay
 * thread, which opens a fresh upstream connection and copies bytes both ways under poll until
 * either side ends or 10 s pass without traffic. m_relays is only appended to by the accept
 * thread, and the destructor reads it only after joining that thread.
 */
#include "CountingProxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "support/Loopback.h"

namespace plotmodel_bench {

namespace {

// Copies what is readable on `from` to `to`; false at the end of the stream.
bool Pump(int from, int to) {
    // A 64 KiB buffer per call, so each read moves at most 64 KiB.
    std::array<char, 65536> buffer{};
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got <= 0) return false;
    // Loops because write may accept only part of the data; a failed or zero write counts as the
    // end of the stream.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t wrote = ::write(to, buffer.data() + sent, static_cast<std::size_t>(got - sent));
        if (wrote <= 0) return false;
        sent += wrote;
    }
    return true;
}

}  // namespace

// Binding port 0 lets the kernel choose a free port, which getsockname then reports for port().
CountingProxy::CountingProxy(int upstreamPort) : m_upstreamPort(upstreamPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = tarnwick_test::loopbackAddress(0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 64) != 0) {
        throw std::runtime_error("proxy: cannot listen");
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop_(); });
}

// Shutting down the listener makes a blocked accept4 fail, which ends AcceptLoop_. The acceptor is
// joined before m_relays is walked. Relay threads end on their own once a peer closes or poll
// idles for 10 s.
CountingProxy::~CountingProxy() {
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_acceptor.join();
    for (std::thread& relay : m_relays) relay.join();
}

void CountingProxy::AcceptLoop_() {
    while (!m_stopping) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // Counted at accept time, before the upstream connect, so a connection is counted even if
        // relaying it then fails.
        ++m_connections;
        m_relays.emplace_back([this, client] { Relay_(client); });
    }
}

void CountingProxy::Relay_(int client) const {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = tarnwick_test::loopbackAddress(m_upstreamPort);
    if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
        bool open = true;
        // A poll timeout (10 s of silence) or a poll error ends the relay, just as the end of
        // either stream does.
        while (open && ::poll(ends.data(), ends.size(), 10000) > 0) {
            // Client-to-server traffic is pumped first. The end of either direction closes both
            // sockets.
            if (ends[0].revents != 0) open = Pump(client, server);
            if (open && ends[1].revents != 0) open = Pump(server, client);
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
}

}  // namespace plotmodel_bench
