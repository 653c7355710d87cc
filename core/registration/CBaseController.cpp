// The controller base: lent or owned request objects, the sign-in identity, sign-in
// from the client configuration, and qualified column names.

#include "jobcore/CBaseController.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "jobcore/CConfigXml.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/SystemLogSetup.h"

namespace {

constexpr const char* kLoginDataSource = "tyk:0473";
// This is the code of every failure this file throws, except the configuration-file failure in
// Init, which uses 0.
constexpr long kRequestFailureCode = 10000;

// Turns an empty result of CPasswd's decode or encode into a thrown failure with the given text,
// so callers get either a usable string or an exception.
std::string passwordText(const CPasswdText& text, const char* failure) {
    if (!text) GFX_THROW(kRequestFailureCode, failure);
    return text.get();
}

// The configuration stores the password encoded. TakeSignInFrom_ decodes it before putPassword,
// and Init encodes m_password again for login.
std::string decodedPassword(const std::string& stored) {
    const char* cursor = stored.c_str();
    return passwordText(CPasswd::decode(cursor), "パスワードの復号に失敗しました。");
}

std::string encodedPassword(const std::string& plain) {
    const char* cursor = plain.c_str();
    return passwordText(CPasswd::encode(cursor), "パスワードの暗号化に失敗しました。");
}

}  // namespace

CBaseController::CBaseController() = default;
CBaseController::~CBaseController() = default;

// The order is: log use, configuration, connect, sign-in values, login, then a second request on
// the same host and port. The member pointers are set only at the end, so a throw midway leaves
// any lent pointers in place and frees the new request objects with their unique_ptrs.
void CBaseController::Init(bool guiMode, const std::string& configPath) {
    // An empty configPath falls back to the user configuration path.
    const std::string path = configPath.empty() ? CConfigXml::UserConfigPath() : configPath;
    m_guiMode = guiMode;
    auto request = std::make_unique<CRequest>();
    // m_nestedLogUse records whether this controller holds one counted log use, which Term gives
    // back. It is false when the log was not set up, so no use is added and Term closes nothing.
    if (!m_nestedLogUse) {
        try {
            m_nestedLogUse = jobcore_protocol::addSystemLogUseWhenSetUp(SS_PLOT);
        } catch (const GfxException&) {
            // Any GfxException from the log setup is rethrown with code 0 and the
            // configuration-file text.
            GFX_THROW(0, "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。");
        }
    }
    request->putGUImode(guiMode);

    GfxNodeEx configuration;
    GfxSax2(configuration).parseFile(path);
    // If the server element is missing, connect gets an empty host and port 0.
    const GfxNode* server = configuration.getChild("kelvane/server");
    const std::string host = server != nullptr ? server->getAttrOr("name") : std::string();
    const long port = server != nullptr ? jobcore_protocol::parseLeadingInteger(server->getAttrOr("port")) : 0;
    request->connect(host, static_cast<int>(port));
    // This must run before login, which dereferences m_loginId and m_password.
    TakeSignInFrom_(configuration);

    // Whether the sign-in was accepted shows in the first request that needs it.
    request->login(*m_loginId, encodedPassword(*m_password), kLoginDataSource);
    DIZIZ_SYSLOG(EL_DEBUG) << "CBaseController::Init() : ログイン処理";

    auto request2 = std::make_unique<CRequest2>();
    request2->putGUImode(guiMode);
    // The second request connects to the host and port that the first one reports.
    request2->connect(request->getHostName(), request->getPortNo());

    m_ownedRequest = std::move(request);
    m_ownedRequest2 = std::move(request2);
    m_request = m_ownedRequest.get();
    m_request2 = m_ownedRequest2.get();
}

// The configuration fills only the sign-in values not already set through putLoginID or
// putPassword. A value that is still missing or empty throws with code 10000, and the stored
// password is decoded before it is kept.
void CBaseController::TakeSignInFrom_(const GfxNode& configuration) {
    const GfxNode* login = configuration.getChild("kelvane/login");
    if (!m_loginId) {
        const std::string user = login != nullptr ? login->getAttrOr("user") : std::string();
        if (user.empty()) GFX_THROW(kRequestFailureCode, "ログインＩＤが設定されていません。");
        putLoginID(user);
    }
    if (!m_password) {
        const std::string stored = login != nullptr ? login->getAttrOr("passwd") : std::string();
        if (stored.empty()) GFX_THROW(kRequestFailureCode, "パスワードが設定されていません。");
        putPassword(decodedPassword(stored));
    }
}

// Logs out through whichever request is current, lent or owned, then gives back the log use. A
// GfxExceptionBase from either step clears m_nestedLogUse and is rethrown as the logout failure
// with code 10000.
void CBaseController::Term() {
    try {
        if (m_request != nullptr) m_request->logout();
        // The log is closed only when this controller added a use and the log is still set up.
        if (m_nestedLogUse && g_PlotSysLog.IsInitialized()) {
            DIZIZ_SYSLOG(EL_DEBUG) << "CBaseController::Term() : ログアウト処理";
            jobcore_protocol::closeSystemLog();
        }
    } catch (const GfxExceptionBase&) {
        m_nestedLogUse = false;
        GFX_THROW(kRequestFailureCode, "ログアウトに失敗しました。");
    }
    m_nestedLogUse = false;
    // Only what Init made is released; lent objects stay their owner's.
    if (m_request == m_ownedRequest.get()) m_request = nullptr;
    if (m_request2 == m_ownedRequest2.get()) m_request2 = nullptr;
    m_ownedRequest.reset();
    m_ownedRequest2.reset();
}

// Empty text is ignored, so an empty value never clears an ID set earlier; putPassword follows the
// same rule.
void CBaseController::putLoginID(std::string_view loginId) {
    if (!loginId.empty()) m_loginId = std::string(loginId);
}

std::optional<std::string> CBaseController::getLoginID() const { return m_loginId; }

void CBaseController::putPassword(std::string_view password) {
    if (!password.empty()) m_password = std::string(password);
}

std::optional<std::string> CBaseController::getPassword() const { return m_password; }

// Returns the text before the first dot, or the whole name when there is no dot: "t_file.PlanID"
// gives "t_file" and "PlanID" gives "PlanID".
std::string CBaseController::getTableName(std::string_view qualifiedName) const {
    return std::string(qualifiedName.substr(0, qualifiedName.find('.')));
}

// Returns the text after the first dot, so "a.b.c" gives "b.c". A name with no dot gives nullopt.
std::optional<std::string> CBaseController::getFieldName(std::string_view qualifiedName) const {
    const auto dot = qualifiedName.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return std::string(qualifiedName.substr(dot + 1));
}

// The caller keeps ownership of a lent request. Term nulls and frees only the objects that Init
// created.
void CBaseController::putRequest(CRequest* request) { m_request = request; }
CRequest* CBaseController::getRequest() const { return m_request; }
void CBaseController::putRequest2(CRequest2* request) { m_request2 = request; }
CRequest2* CBaseController::getRequest2() const { return m_request2; }

namespace {

// Runs one session-lock operation. A null request, or any GfxExceptionBase the operation throws,
// becomes a failure with code 10000; the caught message is passed on as the text.
template <typename Operation>
void onTheSessionLock(CRequest* request, Operation operation) {
    if (request == nullptr) GFX_THROW(kRequestFailureCode, "リクエスト用クラスの取得に失敗しました。");
    try {
        operation(*request);
    } catch (const GfxExceptionBase& caught) {
        GFX_THROW(kRequestFailureCode, caught.getErrorMessage());
    }
}

}  // namespace

void CBaseController::Lock() {
    onTheSessionLock(m_request, [](CRequest& request) { request.lock(); });
}

void CBaseController::Unlock() {
    onTheSessionLock(m_request, [](CRequest& request) { request.unlock(); });
}
