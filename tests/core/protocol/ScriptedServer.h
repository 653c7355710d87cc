#pragma once
// A TarnwickServer stand-in on 127.0.0.1 that answers each connection with the next
// prepared reply and records what it was sent. Connections are served in parallel,
// so a client that does not serialise its exchanges shows up in the overlap count.

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dav/GfxNode.h"

namespace twtest {

struct ScriptedReply {
    std::string bytes;                    // written as they are (a whole frame, or a broken one)
    std::chrono::milliseconds delay{0};  // waited before writing
};

// A framed answer document: <wps><answer attributes>children</answer></wps>.
ScriptedReply answerReply(std::string_view attributes, std::string_view children = {});
// success="true" with the given children.
ScriptedReply successReply(std::string_view children = {});
// A framed document from raw XML (ASCII or already CP932).
ScriptedReply xmlReply(std::string_view xml);
// The hex form of a UTF-8 text, as the message attribute carries it.
std::string hexMessage(std::string_view text);

struct RecordedRequest {
    std::unique_ptr<GfxNodeEx> document;  // null when the bytes were not a document
    std::string attachment;

    const GfxNode* request() const { return document ? document->getChild("wps/request") : nullptr; }
    std::string service() const;
};

class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }

    // Replies are used in order; once they run out every request gets successReply().
    void enqueue(ScriptedReply reply);

    std::size_t requestCount() const;
    // The i-th request received (in order of arrival); throws when there is none.
    const RecordedRequest& request(std::size_t index) const;
    std::vector<std::string> services() const;
    int mostConnectionsAtOnce() const { return m_mostAtOnce; }

private:
    void acceptLoop();
    void serve(int fd);
    ScriptedReply nextReply();

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_open{0};
    std::atomic<int> m_mostAtOnce{0};
    mutable std::mutex m_mutex;
    std::deque<ScriptedReply> m_replies;
    std::deque<RecordedRequest> m_requests;
    std::vector<std::thread> m_workers;
    std::thread m_acceptor;
};


}  // namespace twtest
