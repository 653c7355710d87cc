#pragma once
// The services of both providers, by provider and command word, and what every
// service is handed: the request, the server's shared state, the caller's session.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/AnswerBuilder.h"
#include "session/SessionTable.h"

class GfxNode;

namespace tarnwickd::wire {
struct IncomingMessage;
}

namespace tarnwickd::services {

struct ServerState;

struct ServiceCall {
    const GfxNode& request;  // the wps/request element
    wire::IncomingMessage& message;
    ServerState& server;
    std::optional<session::SessionInfo> session;  // set for services that need one
    std::string user;                             // who, for the exchange log
};

using ServiceHandler = std::function<void(ServiceCall&, AnswerBuilder&)>;

class ServiceRegistry {
public:
    enum class Session { Required, None };

    struct Entry {
        Session session;
        ServiceHandler handler;
    };

    void add(std::string_view provider, std::string_view service, Session session, ServiceHandler handler);
    // Command words are matched without regard to case.
    const Entry* find(std::string_view provider, std::string_view service) const;

private:
    static std::string key(std::string_view provider, std::string_view service);

    std::map<std::string, Entry, std::less<>> m_entries;
};

// Registers every service of this server.
void registerSessionServices(ServiceRegistry& registry);
void registerRecordServices(ServiceRegistry& registry);
void registerSqlServices(ServiceRegistry& registry);
void registerUploadService(ServiceRegistry& registry);
void registerConfigurationServices(ServiceRegistry& registry);
void registerPrinterServices(ServiceRegistry& registry);
void registerDocumentServerServices(ServiceRegistry& registry);
void registerFolderSearchService(ServiceRegistry& registry);

}  // namespace tarnwickd::services
