#pragma once
// Accepts connections and runs one framed exchange on each: read the request
// frame, hand it to the handler, write the answer frame, close. Bytes that are not
// a frame, frames over the limits and silent peers close the connection; the
// server goes on.

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "wire/Message.h"

namespace tarnwickd::wire {

struct ListenerLimits {
    std::uint32_t maxXmlBytes = 64u * 1024u * 1024u;
    std::uint64_t maxAttachmentBytes = 2ull * 1024u * 1024u * 1024u;
    std::chrono::seconds readTimeout{60};
    std::filesystem::path spoolFolder;  // where attachments land while they arrive
};

class FrameExchange;

class Listener {
public:
    Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, ListenerLimits limits,
             MessageHandler handler);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    unsigned short port() const;
    void start();
    // Stops accepting and closes connections that have not begun a request;
    // exchanges in flight run to their end.
    void stop();

private:
    friend class FrameExchange;
    void accept();
    void forget(const FrameExchange* exchange);

    asio::io_context& m_io;
    asio::ip::tcp::acceptor m_acceptor;
    ListenerLimits m_limits;
    MessageHandler m_handler;
    std::mutex m_liveLock;
    std::map<const FrameExchange*, std::weak_ptr<FrameExchange>> m_live;
    bool m_stopping = false;
};

}  // namespace tarnwickd::wire
