#pragma once
// Accepts connections and runs one framed exchange on each: read the request
// frame, hand it to the handler, write the answer frame, close. Bytes that are not
// a frame, frames over the limits and silent peers close the connection; the
// server goes on.
//
// Connections are bounded: at most maxConnections at once (the listener stops
// accepting until one ends, leaving new ones waiting in the kernel's queue) and at most
// maxConnectionsPerAddress from one client address (further ones are closed at once).
// When accepting fails for want of descriptors or memory, it waits before it tries
// again, longer each time up to a second, instead of spinning.

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "wire/Message.h"

namespace tarnwickd::wire {

struct ListenerLimits {
    std::uint32_t maxXmlBytes = 64u * 1024u * 1024u;
    // Larger requests, and any that carries a file, are admitted by their start first.
    std::uint32_t maxXmlBytesBeforeSignIn = 256u * 1024u;
    std::uint64_t maxAttachmentBytes = 2ull * 1024u * 1024u * 1024u;
    std::chrono::seconds readTimeout{60};
    std::filesystem::path spoolFolder;  // where attachments land while they arrive
    std::size_t maxConnections = 256;
    std::size_t maxConnectionsPerAddress = 64;
};

class FrameExchange;

class Listener {
public:
    Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, ListenerLimits limits,
             ExchangeHandlers handlers);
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
    void accepted(asio::ip::tcp::socket socket);
    void backOff(const std::error_code& error);
    void forget(const FrameExchange* exchange, const std::string& address);

    asio::io_context& m_io;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_retry;
    std::chrono::milliseconds m_backOff{0};
    ListenerLimits m_limits;
    ExchangeHandlers m_handlers;
    std::mutex m_liveLock;
    std::map<const FrameExchange*, std::weak_ptr<FrameExchange>> m_live;
    std::map<std::string, std::size_t> m_perAddress;
    bool m_accepting = false;  // an accept is pending or about to be
    bool m_stopping = false;
    std::size_t m_refusedSinceNote = 0;
    std::chrono::steady_clock::time_point m_lastRefusalNote{};
};

}  // namespace tarnwickd::wire
