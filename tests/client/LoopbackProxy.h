#pragma once
// A relay on 127.0.0.1 between the client and tarnwickd that can cut the line: while it
// is cut, every connection is closed as soon as it is accepted, as if the server had gone
// away; when it is joined again, exchanges pass as before (the server kept its sessions).

#include <atomic>
#include <thread>

namespace client_test {

class LoopbackProxy {
public:
    explicit LoopbackProxy(int serverPort);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int port() const { return m_port; }
    void cut(bool cut) { m_cut = cut; }
    // The exchanges relayed so far (one connection each).
    int exchanges() const { return m_exchanges; }

private:
    void Serve_();
    void Relay_(int client) const;

    int m_listener = -1;
    int m_port = 0;
    int m_serverPort;
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_exchanges{0};
    std::thread m_thread;
};

}  // namespace client_test
