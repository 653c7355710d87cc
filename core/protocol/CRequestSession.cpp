// CRequest's sign-in and session services: login, logout, the database lock, raw
// messages, file upload and the server's configuration parts.

#include <filesystem>
#include <mutex>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/ProtocolLocks.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RequestEnvelope.h"
#include "protocol/SystemLogSetup.h"

using jobcore_protocol::kProviderManagement;
using jobcore_protocol::kProviderTable;

namespace {

// Closes the system log when logout leaves, whichever way it leaves.
class SystemLogCloser {
public:
    SystemLogCloser() = default;
    ~SystemLogCloser() { jobcore_protocol::closeSystemLog(); }
    SystemLogCloser(const SystemLogCloser&) = delete;
    SystemLogCloser& operator=(const SystemLogCloser&) = delete;
};

const char* const kLogoutFailed = "ログアウトに失敗しました。";
const char* const kLogoutEnd = "CRequest::logout() :ログの終了処理";

}  // namespace

// Sends the "login" service through LoginImpl_ and takes no table lock of its own, unlike
// loginDBToQuillon.
std::unique_ptr<GfxNodeEx> CRequest::login(const std::string& id, const std::string& passwd,
                                           const std::string& datasource) {
    return LoginImpl_("login", "CRequest::login() :出図データベースのログイン", id, passwd, datasource);
}

// Holds the re-entrant table lock for the whole exchange, so this login is serialised with every
// other CRequest exchange in the process.
std::unique_ptr<GfxNodeEx> CRequest::loginDBToQuillon(const std::string& id, const std::string& passwd,
                                                      const std::string& datasource) {
    const std::lock_guard guard(jobcore_protocol::tableLock());
    return LoginImpl_("logindbtoquillon", "CRequest::loginDBToQuillon() : QUILLON 連携時の出図データベースログイン", id,
                      passwd, datasource);
}

// Builds a request whose param-list holds one "user" element carrying id, passwd and datasource,
// then sends it. Keeps whatever session-id the answer element carries and marks the object logged
// in. Returns the answer unjudged, so the caller decides whether the server accepted.
std::unique_ptr<GfxNodeEx> CRequest::LoginImpl_(std::string_view service, const char* logText, const std::string& id,
                                                const std::string& passwd, const std::string& datasource) {
    DIZIZ_SYSLOG(EL_DEBUG) << logText;
    auto request = NewRequest_(kProviderTable, service, false);
    GfxNode* user = jobcore_protocol::addParamList(*request).spawn("user");
    user->setAttr("id", id);
    user->setAttr("passwd", passwd);
    user->setAttr("datasource", datasource);

    auto answer = Exchange_(*request, OnLostConnection::PassCaughtText, nullptr);
    const GfxNode* element = jobcore_protocol::answerElement(*answer);
    // With no answer element, or no session-id on it, the stored id is cleared rather than kept,
    // so an id from an earlier session is never carried into this one.
    const std::string* sessionId = element != nullptr ? element->getAttr("session-id") : nullptr;
    {
        // The session id is a string read by getSessionId from other threads, so it changes only
        // under m_stateMutex.
        const std::lock_guard guard(m_stateMutex);
        m_sessionId = sessionId != nullptr ? std::optional<std::string>(*sessionId) : std::nullopt;
    }
    m_login = 1;
    DIZIZ_SYSLOG(EL_INFO) << logText;
    return answer;
}

// Returns null without contacting the server when m_login is 0. The closer is declared first so
// the system log is closed on that early return as well as on the throw and the normal path.
std::unique_ptr<GfxNodeEx> CRequest::logout() {
    const SystemLogCloser closer;
    if (m_login == 0) return nullptr;
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::logout() :出図データベースのログアウト";
    auto request = NewRequest_(kProviderTable, "logout", true);
    jobcore_protocol::addParamList(*request);

    std::unique_ptr<GfxNodeEx> answer;
    try {
        // Propagate lets the DAV exception leave Exchange_ so the catch below can report it in
        // logout's own way.
        answer = Exchange_(*request, OnLostConnection::Propagate, kLogoutFailed);
    } catch (GfxException& caught) {
        jobcore_protocol::logLostConnection(caught);
        // One box per failure: a lost connection already reported needs no second one.
        if (getGUImode() && m_communicationFailure == 0) jobcore_protocol::showWarningBox(jobcore_protocol::kConnectionLost);
        DIZIZ_SYSLOG(EL_INFO) << kLogoutEnd;
        GFX_THROW(10000, kLogoutFailed);
    }
    // The session is forgotten only after judgeStrictly has returned, so an answer it rejects
    // leaves the stored session in place.
    answer = jobcore_protocol::judgeStrictly(std::move(answer), kLogoutFailed);
    // The server has closed the session: a second logout must not send it again.
    {
        const std::lock_guard guard(m_stateMutex);
        m_sessionId.reset();
    }
    m_login = 0;
    DIZIZ_SYSLOG(EL_INFO) << kLogoutEnd;
    return answer;
}

// lock and unlock differ only in service word and texts; both run through SessionCommand_.
std::unique_ptr<GfxNodeEx> CRequest::lock() {
    return SessionCommand_("lock", "CRequest::lock() :", "データベースをロックします。",
                           "データベースのロックでエラーが発生しました。");
}

std::unique_ptr<GfxNodeEx> CRequest::unlock() {
    return SessionCommand_("unlock", "CRequest::unlock() :", "データベースをアンロックします。",
                           "データベースのアンロックでエラーが発生しました。");
}

// Shared path for the table commands that carry an empty param-list: it takes the table lock and
// sends the command. A lost connection shows the box and sets the failure flag; the answer is then
// judged strictly with the same failure text that Exchange_ got.
std::unique_ptr<GfxNodeEx> CRequest::SessionCommand_(std::string_view service, const char* logPrefix,
                                                     const char* description, const char* failureText) {
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << logPrefix << description;
    auto request = NewRequest_(kProviderTable, service, true);
    jobcore_protocol::addParamList(*request);
    auto answer = jobcore_protocol::judgeStrictly(Exchange_(*request, OnLostConnection::ShowBoxAndFlag, failureText),
                                                  failureText);
    DIZIZ_SYSLOG(EL_INFO) << logPrefix << description;
    return answer;
}

// Sends the caller's document exactly as given; no envelope, session id or param-list is added
// here.
std::unique_ptr<GfxNodeEx> CRequest::send(const GfxNode& message) {
    const char* const failureText = "サーバーとの通信でエラーが発生しました。";
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::send() :ソケット通信";
    auto answer = jobcore_protocol::judgeStrictly(Exchange_(message, OnLostConnection::ShowBoxAndFlag, failureText),
                                                  failureText);
    DIZIZ_SYSLOG(EL_INFO) << "CRequest::send() :ソケット通信";
    return answer;
}

// Only the last path component goes into "name", for example "/work/out/a.pdf" becomes "a.pdf".
// The full path is handed on to Exchange_.
std::unique_ptr<GfxNodeEx> CRequest::ftp(const std::string& path) {
    const char* const failureText = "レコードの更新に失敗しました。";
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::ftp() :ファイル転送 = " << path;
    auto request = NewRequest_(kProviderTable, "ftp", true);
    GfxNode* file = jobcore_protocol::addParamList(*request).spawn("ftp-file");
    file->setAttr("name", std::filesystem::path(path).filename().string());
    // When putSvrTmpDir was never called, svrTmpDir is sent as an empty string.
    file->setAttr("svrTmpDir", getSvrTmpDir().value_or(std::string()));
    auto answer = jobcore_protocol::judgeStrictly(
        Exchange_(*request, OnLostConnection::ShowBoxAndFlag, failureText, &path), failureText);
    DIZIZ_SYSLOG(EL_INFO) << "CRequest::ftp() :ファイル転送 = " << path;
    return answer;
}

// Asks the management provider for a named configuration part, with the "Config" element placed
// directly under request rather than in a param-list.
std::unique_ptr<GfxNodeEx> CRequest::GetServerXMLData(const std::string& name) {
    const char* const logText = "CRequest::GetServerXMLData() :出図データベースのログイン";
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << logText;
    auto request = NewRequest_(kProviderManagement, "getxmlparts", false);
    jobcore_protocol::requestElement(*request).spawn("Config")->setAttr("name", name);
    auto answer = Exchange_(*request, OnLostConnection::PassCaughtText, nullptr);
    if (jobcore_protocol::refusedExplicitly(*answer)) {
        // A refusal that explains itself ends here; one without a message is the caller's to read.
        if (const auto message = jobcore_protocol::readMessage(*answer)) {
            DIZIZ_SYSLOG(EL_ERROR) << *message;
            return nullptr;
        }
    }
    DIZIZ_SYSLOG(EL_INFO) << logText;
    return answer;
}

// An absent name is rejected before the lock is taken. A lost connection is only logged: no box is
// shown, no failure flag is set, and the caller gets null. A refusal also gives null unless its
// retcode is kRetcodeAnswerAnyway.
std::unique_ptr<GfxNodeEx> CRequest::checkDistFile(const std::optional<std::string>& name) {
    if (!name) {
        DIZIZ_SYSLOG(EL_ERROR) << "配布票ファイルタイトルエラー";
        return nullptr;
    }
    const std::lock_guard guard(jobcore_protocol::tableLock());
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::checkDistFile : 配布票チェック処理開始";
    auto request = NewRequest_(kProviderManagement, "checkdistfile", false);
    jobcore_protocol::requestElement(*request).spawn("CheckDistFile")->setAttr("Name", *name);
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = Exchange_(*request, OnLostConnection::Propagate, nullptr);
    } catch (GfxException& caught) {
        jobcore_protocol::logLostConnection(caught);
        return nullptr;
    }
    if (jobcore_protocol::refusedExplicitly(*answer) &&
        jobcore_protocol::readRetcode(*answer) != jobcore_protocol::kRetcodeAnswerAnyway) {
        jobcore_protocol::logRefusal(*answer, "配布票チェック処理に失敗しました。");
        return nullptr;
    }
    DIZIZ_SYSLOG(EL_INFO) << "スプールデータ削除処理終了";
    return answer;
}
