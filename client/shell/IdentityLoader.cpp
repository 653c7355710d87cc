/*
 * Fills a UserIdentity either from the table server's user and group records or from two QUILLON
 * requests. Each loader builds a fresh identity and assigns it to the caller's only at the end, so
 * a failure leaves the earlier identity unchanged. Messages are shown here, so callers only check
 * the returned bool.
 */
#include "shell/IdentityLoader.h"

#include <cstdlib>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"
#include "shell/ClientSession.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kUserMissingMessage = "ユーザー情報の取得に失敗しました。";
constexpr const char* kOrganizationForbiddenMessage =
    "組織名に禁則文字が含まれているため、ログインすることができません。";
constexpr const char* kFullNameForbiddenMessage =
    "ログイン名のフルネームに禁則文字が含まれているため、ログインすることができません。";
constexpr const char* kRoleInvalidMessage = "ユーザーの役割が有効なものではありません。";
constexpr const char* kQuillonForbiddenCode = "104";

// True only when the answer carries a QuillonMessage whose ErrCode equals kQuillonForbiddenCode.
// Both QUILLON calls check this before looking for their result.
bool quillonRefusedForbidden(const GfxNode& answer) {
    const GfxNode* message = answer.getChild("wps/answer/QuillonMessage");
    return message != nullptr && message->getAttrOr("ErrCode") == kQuillonForbiddenCode;
}

void showAnswerMessage(const GfxNode* answer) {
    // Prefers the server's own message from the answer, falling back to the generic user text when
    // there is no answer or no message.
    showError(answer != nullptr ? CServerAnswer::Message(*answer).value_or(kUserMissingMessage) : kUserMissingMessage);
}

}  // namespace

bool loadDatabaseIdentity(CRequest& request, const std::string& loginUser, UserIdentity& identity) {
    try {
        // The login name is escaped before it is spliced into the filter. Only users not marked
        // deleted match, and only the first record is used.
        const auto users =
            request.item_list("user", "(DeleteFlag = 0 and LoginID='" + CSqlBatch::Escape(loginUser) + "')");
        const GfxNode* user = users ? users->getChild("wps/answer/record") : nullptr;
        if (user == nullptr) {
            showError(kUserMissingMessage);
            return false;
        }
        const std::string loginKey = user->getAttrOr("LoginKey");
        const char* cursor = loginKey.c_str();
        const CPasswdText password = CPasswd::decode(cursor);
        // An undecodable LoginKey fails the load just like a missing user.
        if (!password) {
            showError(kUserMissingMessage);
            return false;
        }
        UserIdentity loaded;
        loaded.displayName = user->getAttrOr("Name");
        loaded.userObjectId = user->getAttrOr("ObjectID");
        loaded.password = password.get();
        loaded.departmentObjectId = user->getAttrOr("GroupID");
        // The numeric IsAdmin value becomes the role; any nonzero value makes isAdministrator
        // true.
        loaded.role = static_cast<int>(CServerAnswer::ToLong(user->getAttrOr("IsAdmin")));

        // The department name is optional: a missing group record leaves it empty instead of
        // failing the load.
        const auto group = request.item_get("group", CServerAnswer::ToLong(loaded.departmentObjectId));
        const GfxNode* department = group ? group->getChild("wps/answer/record") : nullptr;
        if (department != nullptr) loaded.departmentName = department->getAttrOr("GroupID");
        identity = std::move(loaded);
        return true;
    } catch (const GfxException& failure) {
        // Server failures are logged and shown, and the caller's identity stays as it was.
        CLIENT_LOG(EL_ERROR, std::string("CNUXApp::LoadUserInfo() :") + failure.getErrorMessage());
        showError(failure.getErrorMessage());
        return false;
    }
}

bool loadQuillonIdentity(const ServerEndpoint& server, const std::string& loginUser, UserIdentity& identity) {
    // A separate CRequest2, connected to the given endpoint, serves only this lookup and lives
    // only for this call.
    CRequest2 quillon;
    quillon.connect(server.host, server.port);
    const auto information = quillon.getQuillonUserInformation(loginUser);
    if (information && quillonRefusedForbidden(*information)) {
        showWarning(kOrganizationForbiddenMessage);
        return false;
    }
    const GfxNode* result = information ? information->getChild("wps/answer/LogonResult") : nullptr;
    // A missing answer or LogonResult means the lookup failed; the server's message is shown if it
    // gave one.
    if (result == nullptr) {
        showAnswerMessage(information.get());
        return false;
    }
    UserIdentity loaded;
    loaded.role = std::atoi(result->getAttrOr("Role").c_str());
    // Negative roles are refused. atoi yields 0, a general user, for empty or non-numeric text.
    if (loaded.role < 0) {
        showError(kRoleInvalidMessage);
        return false;
    }
    const std::string userId = result->getAttrOr("UserID");
    const std::size_t colon = userId.find(':');
    // The numeric id is the text after the first colon, so "abc:42" gives 42. Without a colon,
    // atol reads "" and the id becomes 0.
    const long numericId = std::atol(colon == std::string::npos ? "" : userId.c_str() + colon + 1);
    loaded.userObjectId = std::to_string(numericId);
    loaded.departmentName = result->getAttrOr("Organization");

    const auto name = quillon.getQuillonUserName(numericId);
    if (name && quillonRefusedForbidden(*name)) {
        showWarning(kFullNameForbiddenMessage);
        return false;
    }
    const GfxNode* nameResult = name ? name->getChild("wps/answer/UserInfoResult") : nullptr;
    if (nameResult == nullptr) {
        showAnswerMessage(information.get());
        return false;
    }
    loaded.displayName = nameResult->getAttrOr("UserName");
    // Neither QUILLON answer supplies a password, so the password already held in identity is
    // carried over.
    loaded.password = identity.password;
    identity = std::move(loaded);
    return true;
}

}  // namespace client
