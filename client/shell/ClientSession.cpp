/*
 * Holds the state of one run. The table-server CRequest is made at construction and lives as long
 * as the session, management requests are made fresh for each call, and identity and free-size
 * loading are forwarded to their loaders.
 */
#include "shell/ClientSession.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "shell/FreeSizeLoader.h"
#include "shell/IdentityLoader.h"

namespace client {

ClientSession::ClientSession(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)), m_request(std::make_unique<CRequest>()) {}

ClientSession::~ClientSession() = default;

std::unique_ptr<CRequest2> ClientSession::NewRequest2() const {
    auto management = std::make_unique<CRequest2>();
    // Each call returns a new CRequest2, already connected to the current m_server, which the
    // caller owns.
    management->connect(m_server.host, m_server.port);
    return management;
}

void ClientSession::setOptions(std::unique_ptr<GfxNodeEx> options) { m_options = std::move(options); }

bool ClientSession::ReloadIdentity() { return loadDatabaseIdentity(*m_request, m_loginUser, m_identity); }

void ClientSession::EnableFreeSize() { loadFreeSizes(*m_request); }

void ClientSession::ReportSessionLost(const GfxExceptionBase& failure) {
    // With no handler set, the loss is dropped silently.
    if (m_sessionLost) m_sessionLost(failure);
}

bool ClientSession::RunGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const GfxSocketException& lost) {
        ReportSessionLost(lost);
        return false;
    }
}

}  // namespace client
