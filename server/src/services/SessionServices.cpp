// login, logindbtoquillon, logout, lock, unlock.

#include "db/Sqlite.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

namespace {

// One text answers an unknown id, a wrong password and an empty password alike.
constexpr std::string_view kLoginRefusedText = "ユーザー名またはパスワードが正しくありません。";

struct Credentials {
    std::string id;
    std::string password;
};

std::optional<Credentials> credentialsOf(const GfxNode& request) {
    const GfxNode* user = request.getChild("param-list/user");
    // Only the id is required; passwd is read with getAttrOr, so its absence is not an error here.
    if (!user || !user->getAttr("id")) return std::nullopt;
    return Credentials{user->getAttrOr("id"), user->getAttrOr("passwd")};
}

// The user's ObjectID and role when LoginID (exactly, case included) and the encoded
// password match a live user.
std::optional<policy::Caller> findUser(ServerState& server, const Credentials& credentials) {
    auto connection = server.database.acquire();
    // COLLATE BINARY makes LoginID match case-sensitively; several live rows may share a LoginID,
    // and they are tried in ObjectID order.
    auto statement = connection->prepare(
        "SELECT ObjectID, LoginKey, IsAdmin FROM t_user WHERE LoginID = ? COLLATE BINARY AND DeleteFlag = 0 "
        "ORDER BY ObjectID");
    statement.bind(1, credentials.id);
    while (statement.step()) {
        // value_or makes a NULL LoginKey compare equal to an empty password; login refuses empty
        // passwords separately. The first matching row wins.
        if (statement.columnText(1).value_or("") == credentials.password) {
            // Only IsAdmin exactly 1 gives Administrator; any other value gives General.
            return policy::Caller{statement.columnInt(0),
                                  statement.columnInt(2) == 1 ? policy::Role::Administrator : policy::Role::General};
        }
    }
    return std::nullopt;
}

void openSession(ServiceCall& call, AnswerBuilder& answer, const std::string& loginId, const policy::Caller& user) {
    const auto id = call.server.sessions.open(loginId, user.userObjectId, user.role);
    // open yields nullopt only when the whole table is full, so the message reports maxSessions.
    if (!id) {
        return answer.fail(kLimitReached, "サインイン中のセッションが上限（" +
                                              std::to_string(call.server.config.maxSessions) +
                                              "）に達しています。しばらくしてからやり直してください。");
    }
    answer.setSessionId(*id);
}

void login(ServiceCall& call, AnswerBuilder& answer) {
    const auto credentials = credentialsOf(call.request);
    if (!credentials) return answer.fail(kBadRequest, "param-list/user の id がありません。");
    // Set before any check, so the exchange log names the attempted id even when the login is
    // refused.
    call.user = credentials->id;
    const auto user = findUser(call.server, *credentials);
    // The empty-password refusal uses the same retcode and text as a failed lookup.
    if (!user || credentials->password.empty()) return answer.fail(kLoginRefused, kLoginRefusedText);
    openSession(call, answer, credentials->id, *user);
}

// The database account that QUILLON cooperation signs in with (QuillonConfig DBUser/DBPassword).
// Every user of that mode shares it, and their roles are QUILLON's, which this server does
// not know: the account acts as an administrator, and the clients keep the roles apart.
void loginForQuillon(ServiceCall& call, AnswerBuilder& answer) {
    const auto credentials = credentialsOf(call.request);
    if (!credentials) return answer.fail(kBadRequest, "param-list/user の id がありません。");
    call.user = credentials->id;
    const GfxNode* account = call.server.config.findPart("QuillonConfig");
    const std::string user = account ? account->getAttrOr("DBUser") : std::string{};
    if (user.empty()) {
        return answer.fail(kLoginRefused, "QUILLON 連携用のデータベースアカウントが設定されていません。");
    }
    // account is non-null here, because a non-empty user could only come from it; both comparisons
    // are exact and case-sensitive.
    if (credentials->id != user || credentials->password != account->getAttrOr("DBPassword")) {
        return answer.fail(kLoginRefused, kLoginRefusedText);
    }
    // ObjectID 0 marks the shared database account.
    openSession(call, answer, credentials->id, policy::Caller{0, policy::Role::Administrator});
}

// Registered as Session::Required, so call.session is set. The result of close is ignored, so
// logging out an already ended session still answers success.
void logout(ServiceCall& call, AnswerBuilder&) { call.server.sessions.close(call.session->id); }

void lock(ServiceCall& call, AnswerBuilder& answer) {
    // A session that already owns the lock gets Acquired again.
    if (call.server.sessions.lock(call.session->id) == session::SessionTable::LockResult::HeldByOther) {
        answer.fail(kLocked, "データベースは他のセッションがロックしています。しばらくしてからやり直してください。");
    }
}

void unlock(ServiceCall& call, AnswerBuilder& answer) {
    // Releasing a lock nobody holds succeeds.
    if (!call.server.sessions.unlock(call.session->id)) {
        answer.fail(kLocked, "データベースのロックは他のセッションが持っています。");
    }
}

}  // namespace

void registerSessionServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    // The two logins need no session, because they are what creates one.
    registry.add("BBS", "login", Session::None, login);
    registry.add("BBS", "logindbtoquillon", Session::None, loginForQuillon);
    registry.add("BBS", "logout", Session::Required, logout);
    registry.add("BBS", "lock", Session::Required, lock);
    registry.add("BBS", "unlock", Session::Required, unlock);
}

}  // namespace tarnwickd::services
