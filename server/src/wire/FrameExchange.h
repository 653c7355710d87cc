#pragma once
// One connection, one exchange (see Listener). Lives as long as an operation on it
// is pending; all its handlers run on its own strand.
//
// Steps: the frame header (a frame over the limits closes the connection); then the
// XML. A request no larger than a request before sign-in may be, and without a file,
// is read whole and answered. Any other request is first read only that far and shown
// to the admission check (is its session live?): admitted, the rest of the XML and the
// file are read (the file into a spool file) and the request is answered; refused, the
// rest is read and thrown away, nothing is stored, and the refusal is the answer.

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
    FrameExchange(asio::ip::tcp::socket socket, Listener& listener, std::string address);
    ~FrameExchange();

    void start();
    // Closes the connection when no request has begun to arrive.
    void closeIfIdle();

private:
    void readHeader();
    // Reads m_message.xml from `from` to its size, then goes on with `next`.
    void readXml(std::size_t from, void (FrameExchange::*next)());
    void judgeStart();
    void openAttachment();
    // Reads the rest of the frame: into the spool file when one is open, otherwise (a
    // refused request) in chunks that are thrown away; then finishRest.
    void readRest();
    // Waits until more of the file has arrived and hands it to the spool file.
    void receiveAttachment();
    void finishRest();
    void answer();
    void send(std::string bytes);
    void armTimer();
    void close();

    asio::ip::tcp::socket m_socket;
    asio::strand<asio::any_io_executor> m_strand;
    asio::steady_timer m_timer;
    Listener& m_listener;
    const ListenerLimits& m_limits;
    std::string m_address;
    std::array<char, dav::kFrameHeaderSize> m_header{};
    dav::FrameHeader m_frame;
    IncomingMessage m_message;
    std::string m_chunk;
    std::uint64_t m_left = 0;  // bytes of the attachment (or of what is thrown away) still to come
    std::string m_refusal;
    bool m_refused = false;
    std::string m_answer;
    bool m_requestStarted = false;
};

}  // namespace tarnwickd::wire
