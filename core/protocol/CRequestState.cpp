// The session state of CRequest: what connect and the put/get pairs keep.

#include "jobcore/CRequest.h"

#include "dav/GfxNode.h"
#include "protocol/SystemLogSetup.h"

CRequest::CRequest() = default;
CRequest::~CRequest() = default;

// Host and port are stored before the log is set up, so they stay set even if reading the client
// configuration throws. Only the first connect in the process initialises the system log; later
// ones find it initialised and return.
void CRequest::connect(const std::string& host, int port) {
    putHostName(host);
    putPortNo(port);
    jobcore_protocol::setUpSystemLogOnFirstConnect("CRequest::connect()", host, port);
}

void CRequest::putHostName(const std::string& host) {
    const std::lock_guard guard(m_stateMutex);
    m_hostName = host;
}

// The port is written without m_stateMutex. Endpoint_ still copies host and port together under
// it.
void CRequest::putPortNo(int port) { m_portNo = port; }

std::string CRequest::getHostName() const {
    const std::lock_guard guard(m_stateMutex);
    return m_hostName;
}

int CRequest::getPortNo() const { return m_portNo; }

std::optional<std::string> CRequest::getSessionId() const {
    const std::lock_guard guard(m_stateMutex);
    return m_sessionId;
}

int CRequest::getCommunicationFailure() const { return m_communicationFailure; }

void CRequest::putGUImode(bool guiMode) { m_guiMode = guiMode; }
bool CRequest::getGUImode() const { return m_guiMode; }

void CRequest::putHahaha(const std::string& text) {
    const std::lock_guard guard(m_stateMutex);
    m_hahaha = text;
}

std::optional<std::string> CRequest::getHahaha() const {
    const std::lock_guard guard(m_stateMutex);
    return m_hahaha;
}

void CRequest::putSvrTmpDir(const std::string& folder) {
    const std::lock_guard guard(m_stateMutex);
    m_svrTmpDir = folder;
}

std::optional<std::string> CRequest::getSvrTmpDir() const {
    const std::lock_guard guard(m_stateMutex);
    return m_svrTmpDir;
}

// Sets the flag logout tests: 0 makes logout return null without contacting the server.
void CRequest::putLogin(int loggedIn) { m_login = loggedIn; }
int CRequest::getLogin() const { return m_login; }

CRequest::Endpoint CRequest::Endpoint_() const {
    const std::lock_guard guard(m_stateMutex);
    return Endpoint{m_hostName, m_portNo};
}

// Once set, logout stops showing a second connection box; nothing in this class clears it again.
void CRequest::MarkCommunicationFailure_() { m_communicationFailure = 1; }
