/*
 * Drives one connection through one request and one answer as a chain of asynchronous steps, each
 * handler holding a shared pointer so the exchange lives until its last pending operation
 * completes. readHeader checks the frame's sizes and picks the route; readXml fills the message
 * buffer and continues through a member-function pointer; judgeStart consults the admission check;
 * openAttachment, readRest and receiveAttachment pull the remaining bytes; finishRest and answer
 * produce the reply, which send writes before closing. Each step that waits on the peer re-arms
 * the one timer, and any error or exception ends in close.
 */
#include "wire/FrameExchange.h"

#include "wire/Listener.h"

namespace tarnwickd::wire {

namespace {
// Size of each read of a refused request's discarded bytes, so a large refused frame never needs a
// buffer of its full size.
constexpr std::size_t kChunk = std::size_t{256} * 1024;
}

FrameExchange::FrameExchange(asio::ip::tcp::socket socket, Listener& listener, std::string address)
    : m_socket(std::move(socket)),
      m_strand(asio::make_strand(m_socket.get_executor())),
      m_timer(m_strand),
      m_listener(listener),
      m_limits(listener.m_limits),
      m_address(std::move(address)) {
    // The peer text stays empty when the remote endpoint cannot be read, for example on a socket
    // already reset.
    std::error_code ignored;
    const auto remote = m_socket.remote_endpoint(ignored);
    if (!ignored) m_message.peer = remote.address().to_string() + ":" + std::to_string(remote.port());
}

// Runs when the last shared pointer goes, and lets the listener drop this exchange from its counts
// and perhaps resume accepting.
FrameExchange::~FrameExchange() { m_listener.forget(this, m_address); }

void FrameExchange::start() {
    // shared_from_this needs the exchange to be owned by a shared_ptr already, so start must
    // follow construction through make_shared.
    asio::dispatch(m_strand, [self = shared_from_this()] { self->readHeader(); });
}

void FrameExchange::closeIfIdle() {
    asio::post(m_strand, [self = shared_from_this()] {
        // Posted to the strand so the check reads m_requestStarted on the same strand that sets it
        // once the header has arrived.
        if (!self->m_requestStarted) self->close();
    });
}

void FrameExchange::armTimer() {
    // Setting a new expiry cancels the earlier wait, whose handler then gets operation_aborted and
    // leaves the socket open; only a wait that runs out closes it.
    m_timer.expires_after(m_limits.readTimeout);
    m_timer.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (!error) self->close();
    });
}

void FrameExchange::close() {
    std::error_code ignored;
    // After this, the pending read or write completes with an error, its handler calls close again
    // and drops its reference, and the exchange is destroyed.
    m_timer.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

void FrameExchange::readHeader() {
    armTimer();
    asio::async_read(m_socket, asio::buffer(m_header),
                     asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code& error,
                                                                               std::size_t) {
                         if (error) return self->close();
                         self->m_requestStarted = true;
                         const auto frame = dav::decodeFrameHeader(self->m_header.data());
                         // A frame that does not decode, or exceeds either limit, closes the
                         // connection before any body byte is read.
                         if (!frame || frame->xmlLength > self->m_limits.maxXmlBytes ||
                             frame->attachmentLength > self->m_limits.maxAttachmentBytes) {
                             return self->close();
                         }
                         self->m_frame = *frame;
                         self->m_message.attachmentLength = frame->attachmentLength;
                         // With the default limits: xmlLength 100000 and no file is small, read
                         // whole and answered; xmlLength 1000000, or any file, reads only the
                         // first 262144 bytes and goes to judgeStart.
                         const bool small = frame->xmlLength <= self->m_limits.maxXmlBytesBeforeSignIn &&
                                            frame->attachmentLength == 0;
                         self->m_message.xml.resize(
                             std::min<std::size_t>(frame->xmlLength, self->m_limits.maxXmlBytesBeforeSignIn));
                         self->readXml(0, small ? &FrameExchange::answer : &FrameExchange::judgeStart);
                     }));
}

void FrameExchange::readXml(std::size_t from, void (FrameExchange::*next)()) {
    armTimer();
    asio::async_read(m_socket, asio::buffer(m_message.xml.data() + from, m_message.xml.size() - from),
                     asio::bind_executor(m_strand, [self = shared_from_this(), next](const std::error_code& error,
                                                                                     std::size_t) {
                         if (error) return self->close();
                         ((*self).*next)();
                     }));
}

void FrameExchange::judgeStart() {
    // The admission check runs synchronously, so the read timer is stopped instead of counting its
    // time.
    m_timer.cancel();
    Admission admission;
    try {
        // With no admission check installed, the default Admission admits the request.
        if (m_listener.m_handlers.admit) admission = m_listener.m_handlers.admit(m_message.xml, m_message.peer);
    } catch (const std::exception&) {
        return close();
    }
    if (!admission.admitted) {
        m_refusal = std::move(admission.refusal);
        m_refused = true;
        // For example, xmlLength 1000000 with 262144 bytes already read and a 5000-byte file
        // leaves 742856 bytes to discard.
        m_left = (m_frame.xmlLength - m_message.xml.size()) + m_frame.attachmentLength;
        // Swapping with an empty string releases the buffer's memory, which clear would keep.
        std::string().swap(m_message.xml);
        return readRest();
    }
    const std::size_t start = m_message.xml.size();
    // Grows the buffer to the whole XML, keeping the start already read, and reads on from where
    // the first read stopped.
    m_message.xml.resize(m_frame.xmlLength);
    readXml(start, &FrameExchange::openAttachment);
}

void FrameExchange::openAttachment() {
    m_left = m_frame.attachmentLength;
    if (m_left > 0) {
        try {
            m_message.attachment = std::make_unique<SpoolFile>(m_limits.spoolFolder);
        } catch (const std::exception&) {
            return close();
        }
        // The spool file takes the bytes straight off the socket, which must not block.
        std::error_code error;
        // receiveAttachment calls recv or splice itself after async_wait reports readable data, so
        // the descriptor must not block when fewer bytes have arrived than asked.
        m_socket.native_non_blocking(true, error);
        if (error) return close();
    }
    readRest();
}

void FrameExchange::readRest() {
    if (m_left == 0) return finishRest();
    armTimer();
    if (m_message.attachment) return receiveAttachment();
    // Reads at most 256 KiB per round; each round overwrites m_chunk, which discards the previous
    // one.
    m_chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(m_left, kChunk)));
    asio::async_read(m_socket, asio::buffer(m_chunk),
                     asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code& error,
                                                                               std::size_t got) {
                         if (error) return self->close();
                         self->m_left -= got;
                         self->readRest();
                     }));
}

void FrameExchange::receiveAttachment() {
    m_socket.async_wait(asio::ip::tcp::socket::wait_read,
                        asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code& error) {
                            if (error) return self->close();
                            try {
                                // receiveFrom moves only what it can without blocking and never
                                // more than m_left, so this loop waits again until m_left reaches
                                // zero.
                                self->m_left -= self->m_message.attachment->receiveFrom(
                                    self->m_socket.native_handle(), self->m_left);
                            } catch (const std::exception&) {
                                return self->close();
                            }
                            self->readRest();
                        }));
}

void FrameExchange::finishRest() {
    // A refused request is answered with the stored refusal, and the message handler is never
    // called.
    if (m_refused) return send(std::move(m_refusal));
    if (m_message.attachment) {
        try {
            // finish closes the file so that a failed close ends the exchange before the handler
            // sees the attachment.
            m_message.attachment->finish();
        } catch (const std::exception&) {
            return close();
        }
    }
    answer();
}

void FrameExchange::answer() {
    m_timer.cancel();
    std::string bytes;
    try {
        bytes = m_listener.m_handlers.answer(m_message);
    } catch (const std::exception&) {
        return close();
    }
    // Drops the spool file, if the handler left it in the message, before the answer is written.
    m_message.attachment.reset();
    send(std::move(bytes));
}

void FrameExchange::send(std::string bytes) {
    m_answer = std::move(bytes);
    // The answer frame carries no attachment, so its header gives only the XML size and a zero
    // length.
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(m_answer.size()), 0});
    std::copy(header.begin(), header.end(), m_header.begin());
    armTimer();
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(m_header), asio::buffer(m_answer)};
    // The connection closes after the write whether or not it succeeded: one request per
    // connection.
    asio::async_write(m_socket, buffers,
                      asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code&,
                                                                                std::size_t) { self->close(); }));
}

}  // namespace tarnwickd::wire
