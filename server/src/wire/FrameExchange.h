#pragma once
// One connection, one exchange (see Listener). Lives as long as an operation on it
// is pending; all its handlers run on its own strand.

#include <asio.hpp>

#include <array>
#include <memory>
#include <string>

#include "dav/GfxFrame.h"
#include "wire/Message.h"

namespace tarnwickd::wire {

class Listener;
struct ListenerLimits;

class FrameExchange : public std::enable_shared_from_this<FrameExchange> {
public:
    FrameExchange(asio::ip::tcp::socket socket, Listener& listener);
    ~FrameExchange();

    void start();
    // Closes the connection when no request has begun to arrive.
    void closeIfIdle();

private:
    void readHeader();
    void readXml();
    void readAttachment();
    void answer();
    void armTimer();
    void close();

    asio::ip::tcp::socket m_socket;
    asio::strand<asio::any_io_executor> m_strand;
    asio::steady_timer m_timer;
    Listener& m_listener;
    const ListenerLimits& m_limits;
    std::array<char, dav::kFrameHeaderSize> m_header{};
    dav::FrameHeader m_frame;
    IncomingMessage m_message;
    std::string m_chunk;
    std::uint64_t m_attachmentLeft = 0;
    std::string m_answer;
    bool m_requestStarted = false;
};

}  // namespace tarnwickd::wire
