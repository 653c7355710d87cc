#pragma once
// A loopback relay in front of a server that counts the connections made through it.
// Each exchange of the protocol is one connection, so the count is the number of
// exchanges a piece of client code makes.

#include <atomic>
#include <thread>
#include <vector>

namespace plotmodel_bench {

class CountingProxy {
public:
    // Listens on a free port of 127.0.0.1 and relays to 127.0.0.1:upstreamPort.
    explicit CountingProxy(int upstreamPort);
    ~CountingProxy();
    CountingProxy(const CountingProxy&) = delete;
    CountingProxy& operator=(const CountingProxy&) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void AcceptLoop_();
    void Relay_(int client) const;

    int m_upstreamPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_relays;
};

}  // namespace plotmodel_bench
