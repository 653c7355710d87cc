/*
 * Accepts TCP connections on a strand, hands each to a new FrameExchange and keeps a weak registry
 * of live exchanges plus a count per client address, both under m_liveLock because exchanges
 * forget themselves from their own strands. The accept loop re-arms itself after a connection only
 * while the total stays under maxConnections; once it stops, forget posts a new accept when an
 * exchange ends. Accept failures from a shortage of descriptors or memory go through a growing
 * back-off timer, and refusals over the per-address limit are written to the log at most once per
 * interval. stop closes the acceptor on its strand and asks idle exchanges to close.
 */
#include "wire/Listener.h"

#include "wire/FrameExchange.h"

#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tarnwickd::wire {

namespace {

constexpr std::chrono::milliseconds kFirstBackOff{50};
constexpr std::chrono::milliseconds kLongestBackOff{1000};
constexpr std::chrono::seconds kRefusalNoteInterval{10};

// Accepting failed for want of descriptors or memory: trying again at once would fail
// again at once.
bool isShortage(const std::error_code& error) {
    // Only system-category codes are compared, because these errno values mean nothing in other
    // categories.
    if (error.category() != asio::error::get_system_category()) return false;
    const int code = error.value();
    return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
}

std::string addressOf(const asio::ip::tcp::socket& socket) {
    std::error_code ignored;
    const auto remote = socket.remote_endpoint(ignored);
    // When the peer's endpoint cannot be read the address is empty, and all such sockets share one
    // per-address count under the empty key.
    return ignored ? std::string() : remote.address().to_string();
}

}  // namespace

Listener::Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, ListenerLimits limits,
                   ExchangeHandlers handlers)
    : m_io(io),
      m_acceptor(asio::make_strand(io)),
      m_retry(m_acceptor.get_executor()),
      m_limits(std::move(limits)),
      m_handlers(std::move(handlers)) {
    // open, bind and listen throw system_error; the rethrow adds the endpoint, so the message
    // names which address could not be used.
    try {
        m_acceptor.open(endpoint.protocol());
        m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const std::system_error& error) {
        std::ostringstream address;
        address << endpoint;
        throw std::runtime_error("cannot listen on " + address.str() + ": " + error.code().message());
    }
}

Listener::~Listener() = default;

unsigned short Listener::port() const { return m_acceptor.local_endpoint().port(); }

void Listener::start() {
    {
        std::lock_guard guard(m_liveLock);
        // Set under the lock because forget reads it on exchange strands to decide whether to
        // resume accepting.
        m_accepting = true;
    }
    // Posted so that this accept, like every later one, runs on the acceptor's strand.
    asio::post(m_acceptor.get_executor(), [this] { accept(); });
}

void Listener::accept() {
    m_acceptor.async_accept(m_io, [this](const std::error_code& error, asio::ip::tcp::socket socket) {
        if (error) {
            // stop closes the acceptor, which ends the loop here without another accept.
            if (error == asio::error::operation_aborted || !m_acceptor.is_open()) return;
            if (isShortage(error)) return backOff(error);
            // Other errors belong to a single connection attempt, so accepting goes on at once.
            return accept();  // a connection that failed while being accepted; go on
        }
        // A success resets the back-off, so the next shortage starts again from 50 ms.
        m_backOff = std::chrono::milliseconds{0};
        accepted(std::move(socket));
    });
}

void Listener::backOff(const std::error_code& error) {
    // Only the first failure of a run writes a note, while m_backOff is still zero.
    if (m_backOff.count() == 0 && m_handlers.note) {
        m_handlers.note("accepting connections failed (" + error.message() +
                        "); trying again after a pause. Raise the descriptor limit (LimitNOFILE) or lower "
                        "MaxConnections in server.xml.");
    }
    // Successive shortages wait 50, 100, 200, 400 and 800 ms, then 1000 ms each time until an
    // accept succeeds.
    m_backOff = m_backOff.count() == 0 ? kFirstBackOff : std::min(m_backOff * 2, kLongestBackOff);
    m_retry.expires_after(m_backOff);
    m_retry.async_wait([this](const std::error_code& cancelled) {
        // A cancelled wait or a closed acceptor means stop has run, so the loop ends.
        if (!cancelled && m_acceptor.is_open()) accept();
    });
}

void Listener::accepted(asio::ip::tcp::socket socket) {
    const std::string address = addressOf(socket);
    std::shared_ptr<FrameExchange> exchange;
    std::string refusalNote;
    bool acceptMore = false;
    {
        std::lock_guard guard(m_liveLock);
        // After stop the socket goes out of scope, and its destructor closes it.
        if (m_stopping) return;
        // operator[] starts an unseen address at zero.
        std::size_t& fromAddress = m_perAddress[address];
        if (fromAddress < m_limits.maxConnectionsPerAddress) {
            ++fromAddress;
            exchange = std::make_shared<FrameExchange>(std::move(socket), *this, address);
            // The registry holds only weak pointers, so an exchange's life depends on its pending
            // handlers alone.
            m_live.emplace(exchange.get(), exchange);
        } else {
            std::error_code ignored;
            socket.close(ignored);
            ++m_refusedSinceNote;
            const auto now = std::chrono::steady_clock::now();
            // The first refusal is noted at once, since m_lastRefusalNote starts at the clock's
            // epoch; later refusals are counted and reported together at most every 10 s.
            if (now - m_lastRefusalNote >= kRefusalNoteInterval) {
                refusalNote = std::to_string(m_refusedSinceNote) + " connection(s) refused: " + address + " has " +
                              std::to_string(fromAddress) + " open (MaxConnectionsPerAddress)";
                m_lastRefusalNote = now;
                m_refusedSinceNote = 0;
            }
        }
        // Runs for refused sockets too; when it is false no accept stays pending until forget
        // resumes the loop.
        acceptMore = m_live.size() < m_limits.maxConnections;
        m_accepting = acceptMore;
    }
    // Done outside the lock so the exchange and the note writer never run under m_liveLock, which
    // forget also takes.
    if (exchange) exchange->start();
    if (!refusalNote.empty() && m_handlers.note) m_handlers.note(refusalNote);
    if (acceptMore) accept();
}

void Listener::stop() {
    // Closing the acceptor and cancelling the retry timer on the acceptor's strand keeps them from
    // running alongside the accept handlers there.
    asio::post(m_acceptor.get_executor(), [this] {
        std::error_code ignored;
        m_acceptor.close(ignored);
        m_retry.cancel();
    });
    // Take the live exchanges out under the lock, but touch them outside it: the last
    // reference to an exchange may be the one taken here, and its destructor takes the
    // lock to forget itself.
    std::vector<std::shared_ptr<FrameExchange>> live;
    {
        std::lock_guard guard(m_liveLock);
        // Once set, accepted drops any further connection and forget no longer resumes accepting.
        m_stopping = true;
        for (auto& [key, weak] : m_live) {
            if (auto exchange = weak.lock()) live.push_back(std::move(exchange));
        }
    }
    // Exchanges already reading a request are left to finish and close after their answer.
    for (const auto& exchange : live) exchange->closeIfIdle();
}

void Listener::forget(const FrameExchange* exchange, const std::string& address) {
    bool resume = false;
    {
        std::lock_guard guard(m_liveLock);
        // Called from the exchange's destructor, so the weak pointer stored under this key has
        // already expired.
        m_live.erase(exchange);
        // The count drops by one and the entry goes at zero, so the map holds only addresses with
        // live connections.
        if (const auto it = m_perAddress.find(address); it != m_perAddress.end() && --it->second == 0) {
            m_perAddress.erase(it);
        }
        // Resumes only when the loop had stopped at the limit, so no second accept is posted while
        // one is pending.
        if (!m_accepting && !m_stopping && m_live.size() < m_limits.maxConnections) {
            m_accepting = true;
            resume = true;
        }
    }
    // Posted to the acceptor's strand because forget runs on the exchange's.
    if (resume) asio::post(m_acceptor.get_executor(), [this] { accept(); });
}

}  // namespace tarnwickd::wire
