#include "wire/Listener.h"

#include "wire/FrameExchange.h"

#include <vector>

namespace tarnwickd::wire {

Listener::Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, ListenerLimits limits,
                   MessageHandler handler)
    : m_io(io), m_acceptor(asio::make_strand(io)), m_limits(std::move(limits)), m_handler(std::move(handler)) {
    m_acceptor.open(endpoint.protocol());
    m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen(asio::socket_base::max_listen_connections);
}

Listener::~Listener() = default;

unsigned short Listener::port() const { return m_acceptor.local_endpoint().port(); }

void Listener::start() { accept(); }

void Listener::accept() {
    m_acceptor.async_accept(m_io, [this](const std::error_code& error,
                                                            asio::ip::tcp::socket socket) {
        if (error) {
            if (error == asio::error::operation_aborted || !m_acceptor.is_open()) return;
            return accept();  // a connection that failed while being accepted; go on
        }
        auto exchange = std::make_shared<FrameExchange>(std::move(socket), *this);
        {
            std::lock_guard guard(m_liveLock);
            if (m_stopping) return;
            m_live.emplace(exchange.get(), exchange);
        }
        exchange->start();
        accept();
    });
}

void Listener::stop() {
    asio::post(m_acceptor.get_executor(), [this] {
        std::error_code ignored;
        m_acceptor.close(ignored);
    });
    // Take the live exchanges out under the lock, but touch them outside it: the last
    // reference to an exchange may be the one taken here, and its destructor takes the
    // lock to forget itself.
    std::vector<std::shared_ptr<FrameExchange>> live;
    {
        std::lock_guard guard(m_liveLock);
        m_stopping = true;
        for (auto& [key, weak] : m_live) {
            if (auto exchange = weak.lock()) live.push_back(std::move(exchange));
        }
    }
    for (const auto& exchange : live) exchange->closeIfIdle();
}

void Listener::forget(const FrameExchange* exchange) {
    std::lock_guard guard(m_liveLock);
    m_live.erase(exchange);
}

}  // namespace tarnwickd::wire
