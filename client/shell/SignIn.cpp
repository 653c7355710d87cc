/*
 * Signs a user in by one of two paths, chosen by mode. kOtherMode encodes the password and calls
 * login. Any other mode first logs in the database account taken from the server's QuillonConfig
 * part. It then logs the user in through a separate CRequest2 on the same host and port. judge
 * turns a login answer into a SignInResult. reportedFailure shows a box and marks the result as
 * reported, so the caller does not show a second one.
 */
#include "shell/SignIn.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CServerAnswer.h"
#include "shell/ClientSession.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kDataSource = "tyk:0473";
constexpr const char* kLoginFailedMessage = "ログインに失敗しました。";

// A login answer: accepted unless success is "false" (or there is no answer at all).
SignInResult judge(const GfxNodeEx* answer) {
    SignInResult result;
    if (answer == nullptr || CServerAnswer::Element(*answer) == nullptr) {
        result.message = kLoginFailedMessage;
        return result;
    }
    result.succeeded = !CServerAnswer::Refused(*answer);
    if (!result.succeeded) {
        result.retcode = CServerAnswer::Retcode(*answer);
        result.message = CServerAnswer::Message(*answer);
    }
    return result;
}

// succeeded stays false and message stays empty. reported tells the caller that the box has
// already been shown.
SignInResult reportedFailure(const std::string& message) {
    showError(message);
    SignInResult result;
    result.reported = true;
    return result;
}

SignInResult signInDatabase(CRequest& request, const std::string& user, const std::string& password) {
    const char* cursor = password.c_str();
    const CPasswdText encoded = CPasswd::encode(cursor);
    // Without the cipher library no password can be sent as the server expects it.
    if (!encoded) return judge(nullptr);
    return judge(request.login(user, encoded.get(), kDataSource).get());
}

SignInResult signInQuillon(CRequest& request, const ServerEndpoint& server, const std::string& user,
                           const std::string& password) {
    try {
        // A missing config or QuillonConfig element does not stop the attempt. Empty account
        // strings are sent, and the database login's answer decides.
        const auto config = request.GetServerXMLData("QuillonConfig");
        const GfxNode* account = config ? config->getChild("wps/answer/QuillonConfig") : nullptr;
        SignInResult database =
            judge(request
                      .loginDBToQuillon(account != nullptr ? account->getAttrOr("DBUser") : std::string(),
                                        account != nullptr ? account->getAttrOr("DBPassword") : std::string(),
                                        kDataSource)
                      .get());
        // A refused database login returns judge's unreported result, so the caller shows its
        // message.
        if (!database.succeeded) return database;

        CRequest2 quillon;
        quillon.connect(server.host, server.port);
        const auto answer = quillon.loginQuillon(user, password);
        // This step checks Retcode rather than Refused. Any nonzero retcode fails with the
        // server's message, or with the generic one when the server gives none.
        if (!answer || CServerAnswer::Element(*answer) == nullptr) return reportedFailure(kLoginFailedMessage);
        if (CServerAnswer::Retcode(*answer) != 0) {
            return reportedFailure(CServerAnswer::Message(*answer).value_or(kLoginFailedMessage));
        }
        SignInResult result;
        result.succeeded = true;
        return result;
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CDlgLogin::LoginQuillon() :") + failure.getErrorMessage());
        return reportedFailure(failure.getErrorMessage());
    }
}

}  // namespace

SignInResult signIn(CRequest& request, const ServerEndpoint& server, const std::string& mode,
                    const std::string& user, const std::string& password) {
    // Any mode other than kOtherMode, an empty one included, takes the second path.
    if (mode == kOtherMode) return signInDatabase(request, user, password);
    return signInQuillon(request, server, user, password);
}

}  // namespace client
