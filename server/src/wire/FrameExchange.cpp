#include "wire/FrameExchange.h"

#include "wire/Listener.h"

namespace tarnwickd::wire {

namespace {
constexpr std::size_t kAttachmentChunk = std::size_t{256} * 1024;
}

FrameExchange::FrameExchange(asio::ip::tcp::socket socket, Listener& listener)
    : m_socket(std::move(socket)),
      m_strand(asio::make_strand(m_socket.get_executor())),
      m_timer(m_strand),
      m_listener(listener),
      m_limits(listener.m_limits) {
    std::error_code ignored;
    const auto remote = m_socket.remote_endpoint(ignored);
    if (!ignored) m_message.peer = remote.address().to_string() + ":" + std::to_string(remote.port());
}

FrameExchange::~FrameExchange() { m_listener.forget(this); }

void FrameExchange::start() {
    asio::dispatch(m_strand, [self = shared_from_this()] { self->readHeader(); });
}

void FrameExchange::closeIfIdle() {
    asio::post(m_strand, [self = shared_from_this()] {
        if (!self->m_requestStarted) self->close();
    });
}

void FrameExchange::armTimer() {
    m_timer.expires_after(m_limits.readTimeout);
    m_timer.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (!error) self->close();
    });
}

void FrameExchange::close() {
    std::error_code ignored;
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
                         if (!frame || frame->xmlLength > self->m_limits.maxXmlBytes ||
                             frame->attachmentLength > self->m_limits.maxAttachmentBytes) {
                             return self->close();
                         }
                         self->m_frame = *frame;
                         self->readXml();
                     }));
}

void FrameExchange::readXml() {
    armTimer();
    m_message.xml.resize(m_frame.xmlLength);
    asio::async_read(m_socket, asio::buffer(m_message.xml),
                     asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code& error,
                                                                               std::size_t) {
                         if (error) return self->close();
                         self->m_attachmentLeft = self->m_frame.attachmentLength;
                         self->m_message.attachmentLength = self->m_frame.attachmentLength;
                         if (self->m_attachmentLeft == 0) return self->answer();
                         try {
                             self->m_message.attachment = std::make_unique<SpoolFile>(self->m_limits.spoolFolder);
                         } catch (const std::exception&) {
                             return self->close();
                         }
                         self->readAttachment();
                     }));
}

void FrameExchange::readAttachment() {
    armTimer();
    m_chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(m_attachmentLeft, kAttachmentChunk)));
    asio::async_read(m_socket, asio::buffer(m_chunk),
                     asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code& error,
                                                                               std::size_t got) {
                         if (error) return self->close();
                         try {
                             self->m_message.attachment->append(std::string_view(self->m_chunk.data(), got));
                             self->m_attachmentLeft -= got;
                             if (self->m_attachmentLeft > 0) return self->readAttachment();
                             self->m_message.attachment->finish();
                         } catch (const std::exception&) {
                             return self->close();
                         }
                         self->answer();
                     }));
}

void FrameExchange::answer() {
    m_timer.cancel();
    try {
        m_answer = m_listener.m_handler(m_message);
    } catch (const std::exception&) {
        return close();
    }
    m_message.attachment.reset();
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(m_answer.size()), 0});
    std::copy(header.begin(), header.end(), m_header.begin());
    armTimer();
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(m_header), asio::buffer(m_answer)};
    asio::async_write(m_socket, buffers,
                      asio::bind_executor(m_strand, [self = shared_from_this()](const std::error_code&,
                                                                                std::size_t) { self->close(); }));
}

}  // namespace tarnwickd::wire
