#pragma once
// How the document-server services answer, in one place.
//
// Every answer carries <QuillonMessage ErrCode=".."/> first: "0" when the document
// server did what was asked, else one of the codes below. A refusal of the document
// server itself (who may sign in, who exists, what a search condition means) comes
// in a delivered answer: success "true", retcode = ErrCode, message = the reason,
// because the clients read retcode and message only from such answers. A request
// that cannot be served at all (unknown drawing ids, an OutPath outside the work
// folder, a file that is gone) fails: success "false", retcode and message, so
// that the client's call returns nothing and logs the reason.

#include <optional>
#include <string>
#include <string_view>

#include "services/ServiceRegistry.h"

namespace tarnwickd::docstore {

enum QuillonCode : int {
    kQuillonOk = 0,
    kQuillonUnknownUser = 101,         // no such user name
    kQuillonSignInRefused = 102,       // unknown name or wrong password
    kQuillonRoleRefused = 103,         // the user's role is refused
    kQuillonForbiddenCharacters = 104, // organisation or full name the clients refuse
    kQuillonUnknownId = 105,           // no such user, entry or deployment id
    kQuillonBadCondition = 106,        // a malformed request or search condition
    kQuillonOutPathRefused = 107,      // OutPath outside the work folder
    kQuillonFileUnavailable = 108,     // a filed drawing that cannot be read or has no size
};

inline constexpr std::string_view kSignInRefusedText = "ユーザー名またはパスワードが正しくありません。";
inline constexpr std::string_view kRoleRefusedText = "ユーザーの役割が有効なものではありません。";

// The handler, run only where the installation cooperates with the document
// server (SystemCoope CoopName "QUILLON"); elsewhere the answer fails with retcode 8.
services::ServiceHandler whenCooperating(services::ServiceHandler handler);

// Signs the user in with the document store; false after refusing the answer
// (unknown user or wrong password, refused role).
bool signInOrRefuse(services::ServiceCall& call, services::AnswerBuilder& answer, const std::string& login,
                    const std::string& password);

void answerDone(services::AnswerBuilder& answer);
void answerRefusal(services::AnswerBuilder& answer, QuillonCode code, std::string_view text);
void answerFailure(services::AnswerBuilder& answer, QuillonCode code, std::string_view text);

// Users as the clients know them: "USR:" and the number; a number alone is read too.
std::string userIdText(long long userId);
std::optional<long long> userIdOf(std::string_view text);
// A positive decimal id; nullopt for anything else.
std::optional<long long> idOf(std::string_view text);

}  // namespace tarnwickd::docstore
