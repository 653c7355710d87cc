#pragma once
// Turns one request frame into one answer: parse the document, find the service,
// check the session, run it, log the exchange. Never throws; every problem
// becomes a failure answer.

#include <string>

#include "services/ServiceRegistry.h"

namespace tarnwickd::log {
class ExchangeLog;
}

namespace tarnwickd::services {

class Dispatcher {
public:
    Dispatcher(ServerState& server, log::ExchangeLog& log);

    std::string handle(wire::IncomingMessage& message);

private:
    void run(ServiceCall& call, AnswerBuilder& answer) const;

    ServerState& m_server;
    log::ExchangeLog& m_log;
    ServiceRegistry m_registry;
};

}  // namespace tarnwickd::services
