#pragma once
// A running tarnwickd: the data folder's state, the listener and its worker
// threads. Stops on request (or on SIGTERM/SIGINT in serveUntilSignal), letting
// the exchanges in flight finish.

#include <asio.hpp>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/DataFolder.h"
#include "config/DataFolderLock.h"
#include "log/ExchangeLog.h"
#include "services/Dispatcher.h"
#include "services/ServerState.h"
#include "wire/Listener.h"

namespace tarnwickd {

struct ServeOptions {
    std::optional<std::string> listen;  // "HOST:PORT", overrides server.xml
    bool logToStandardError = true;
    bool spooler = true;  // false: registered jobs wait, nothing is printed
};

class Server {
public:
    // Takes the data folder (one server per folder), reads server.xml, opens the database
    // and binds the listening socket; throws on failure (config::DataFolderInUse when
    // another process serves the folder).
    Server(const config::DataFolder& folder, const ServeOptions& options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    unsigned short port() const { return m_listener->port(); }
    void start();
    // Thread-safe; returns at once.
    void stop();
    void wait();

    // start, stop at SIGTERM or SIGINT, wait. Returns the exit code.
    int serveUntilSignal();

private:
    config::DataFolderLock m_folderLock;  // first: nothing of the folder is touched without it
    services::ServerState m_state;
    log::ExchangeLog m_log;
    services::Dispatcher m_dispatcher;
    asio::io_context m_io;
    std::unique_ptr<wire::Listener> m_listener;
    std::vector<std::thread> m_workers;
    std::optional<asio::signal_set> m_signals;
    bool m_spooler;
};

// "HOST:PORT" ("[::1]:PORT" for IPv6) into an endpoint; throws std::invalid_argument.
asio::ip::tcp::endpoint parseListenAddress(asio::io_context& io, const std::string& text);

}  // namespace tarnwickd
