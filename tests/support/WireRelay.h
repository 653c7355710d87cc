#pragma once
// A stand-in between the client and the real tarnwickd on 127.0.0.1: every exchange
// is read whole, recorded, and either forwarded to the server (its answer goes back
// unchanged) or cut off without an answer, as a lost connection or a dead server
// looks to the client. A hook may act on the server before a request is forwarded.
// Connections are served one after the other (the client's exchanges are too).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dav/GfxNode.h"
#include "twplatform/UniqueFd.h"

namespace registration_test {

struct RelayedRequest {
    std::string service;
    std::unique_ptr<GfxNodeEx> document;
    std::size_t attachmentBytes = 0;
    bool forwarded = true;

    // The statements of an execsql or execsqltransaction, in order.
    std::vector<std::string> statements() const;
};

class WireRelay {
public:
    enum class Action { Forward, CutOff };
    // Decides for each request; called with the relay's index of the request (from 0).
    using Rule = std::function<Action(std::size_t index, const RelayedRequest& request)>;

    explicit WireRelay(int upstreamPort);
    ~WireRelay();
    WireRelay(const WireRelay&) = delete;
    WireRelay& operator=(const WireRelay&) = delete;

    int port() const { return m_port; }

    void setRule(Rule rule);
    // Forget what was recorded so far (the index starts at 0 again).
    void clearRecord();

    std::size_t requestCount() const;
    std::vector<std::string> services() const;
    // Copies of the statements sent with a service, request by request.
    std::vector<std::vector<std::string>> batches(const std::string& service) const;
    std::size_t attachmentBytes(std::size_t index) const;
    // A copy of a request's document; null when there is none.
    std::unique_ptr<GfxNode> document(std::size_t index) const;

private:
    void Serve_();
    void Relay_(int client);

    int m_upstreamPort;
    int m_port = 0;
    twplatform::UniqueFd m_listener;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    Rule m_rule;
    std::vector<RelayedRequest> m_requests;
    std::thread m_thread;
};

}  // namespace registration_test
