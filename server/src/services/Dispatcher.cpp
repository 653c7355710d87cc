/*
 * Turns one request frame into one answer. The constructor fills the registry from each service
 * group. handle parses the frame and passes wps/request to run. run looks up provider and service
 * and, for services that need a session, resolves the session-id and sets the call's user before
 * calling the handler. Every exception is turned into a failure answer, one log record with the
 * elapsed time is written per exchange, and the answer bytes are returned.
 */
#include "services/Dispatcher.h"

#include <chrono>

#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "db/Sqlite.h"
#include "log/ExchangeLog.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "wire/Message.h"

namespace tarnwickd::services {

Dispatcher::Dispatcher(ServerState& server, log::ExchangeLog& log) : m_server(server), m_log(log) {
    registerSessionServices(m_registry);
    registerRecordServices(m_registry);
    registerSqlServices(m_registry);
    registerUploadService(m_registry);
    registerConfigurationServices(m_registry);
    registerPrinterServices(m_registry);
    registerDocumentServerServices(m_registry);
    registerFolderSearchService(m_registry);
}

void Dispatcher::run(ServiceCall& call, AnswerBuilder& answer) const {
    const std::string provider = call.request.getAttrOr("provider");
    const std::string service = call.request.getAttrOr("service");
    const ServiceRegistry::Entry* entry = m_registry.find(provider, service);
    if (!entry) {
        answer.fail(kBadRequest, "サービス " + provider + "/" + service + " はこのサーバーにはありません。");
        return;
    }
    if (entry->session == ServiceRegistry::Session::Required) {
        const std::string* id = call.request.getAttr("session-id");
        // Without the attribute no lookup is made; an id that touch does not accept also leaves
        // call.session empty.
        call.session = id ? m_server.sessions.touch(*id) : std::nullopt;
        if (!call.session) {
            // The two messages tell a missing session-id apart from one that is no longer valid.
            answer.fail(kNoSession, id ? "セッションが無効です（期限切れかログアウト済み）。ログインし直してください。"
                                       : "session-id がありません。ログインしてください。");
            return;
        }
        call.user = call.session->loginId;
    }
    entry->handler(call, answer);
}

std::string Dispatcher::handle(wire::IncomingMessage& message) {
    const auto started = std::chrono::steady_clock::now();
    log::ExchangeRecord record;
    record.peer = message.peer;
    AnswerBuilder answer;
    try {
        const auto document = dav::parseMessage(message.xml);
        const GfxNode* request = document->getChild("wps/request");
        if (!request) {
            answer.fail(kBadRequest, "要求に wps/request がありません。");
        } else {
            record.provider = request->getAttrOr("provider");
            record.service = request->getAttrOr("service");
            ServiceCall call{*request, message, m_server, std::nullopt, {}};
            run(call, answer);
            record.user = call.user;
        }
    } catch (const GfxExceptionBase& error) {
        // A handler may have added nodes, payload or records before throwing. A fresh builder
        // drops all of that, so the failure answer carries none of it. record.user stays unset in
        // this case.
        answer = AnswerBuilder();
        answer.fail(kBadRequest, std::string("要求を読めません: ") + error.getErrorMessage());
    } catch (const db::SqliteError& error) {
        answer = AnswerBuilder();
        answer.fail(kSqlFailed, std::string("データベースエラー: ") + error.what());
    } catch (const std::exception& error) {
        answer = AnswerBuilder();
        answer.fail(kBadRequest, std::string("要求を処理できません: ") + error.what());
    }
    // failureText is empty on success, so the log record gets an empty failure.
    record.success = answer.succeeded();
    record.failure = answer.failureText();
    record.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    m_log.write(record);
    return answer.bytes();
}

}  // namespace tarnwickd::services
