#pragma once
// Turns one request frame into one answer: parse the document, find the service,
// check the session, run it, log the exchange. Never throws; every problem
// becomes a failure answer. Also judges, from their first bytes, requests that are too
// large to be read before sign-in (admit): only those of a live session are read on.

#include <string>
#include <string_view>

#include "services/ServiceRegistry.h"
#include "wire/Message.h"

namespace tarnwickd::log {
class ExchangeLog;
}

namespace tarnwickd::services {

class Dispatcher {
public:
    Dispatcher(ServerState& server, log::ExchangeLog& log);

    std::string handle(wire::IncomingMessage& message);
    wire::Admission admit(std::string_view xmlStart, const std::string& peer);

private:
    void run(ServiceCall& call, AnswerBuilder& answer) const;

    ServerState& m_server;
    log::ExchangeLog& m_log;
    ServiceRegistry m_registry;
};

}  // namespace tarnwickd::services
