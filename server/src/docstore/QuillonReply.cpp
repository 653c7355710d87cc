/*
 * Builds the document-server answers. whenCooperating wraps a service handler so that it runs only
 * when the configuration's SystemCoope part names QUILLON. signInOrRefuse signs a login in through
 * the document store, and on failure it refuses the answer itself. The answer helpers pair the
 * answer's refuse or fail status with a QuillonMessage element that carries the same code. The id
 * helpers turn user ids to and from the "USR:" text form.
 */
#include "docstore/QuillonReply.h"

#include <charconv>

#include "services/Retcode.h"
#include "services/ServerState.h"

namespace tarnwickd::docstore {

namespace {

// Adds a QuillonMessage child under the answer with the numeric code as ErrCode; answerDone writes
// 0 this way, and the refusal and failure helpers write their own code.
void addMessage(services::AnswerBuilder& answer, QuillonCode code) {
    answer.answer().spawn("QuillonMessage")->setAttr("ErrCode", static_cast<long long>(code));
}

}  // namespace

// The handler is moved into the returned lambda, and the configuration is checked on every call
// rather than once at wrapping. A missing SystemCoope part or any other CoopName therefore fails
// each call with kNotConfigured.
services::ServiceHandler whenCooperating(services::ServiceHandler handler) {
    return [handler = std::move(handler)](services::ServiceCall& call, services::AnswerBuilder& answer) {
        const GfxNode* mode = call.server.config.findPart("SystemCoope");
        if (mode && mode->getAttrOr("CoopName") == "QUILLON") return handler(call, answer);
        answer.fail(services::kNotConfigured,
                    "このサーバーは QUILLON 連携で動いていません（SystemCoope CoopName が QUILLON ではありません: "
                    "not configured）。");
    };
}

bool signInOrRefuse(services::ServiceCall& call, services::AnswerBuilder& answer, const std::string& login,
                    const std::string& password) {
    // The login is put on the call before the sign-in is tried, so it is set even when the sign-in
    // is refused.
    call.user = login;
    auto connection = call.server.database.acquire();
    // A database connection is held for the sign-in. Refused breaks out of the switch and falls to
    // the common sign-in refusal after it.
    switch (call.server.documents.signIn(*connection, login, password).outcome) {
        case SignIn::Accepted:
            return true;
        case SignIn::RoleRefused:
            answerRefusal(answer, kQuillonRoleRefused, kRoleRefusedText);
            return false;
        case SignIn::Refused:
            break;
    }
    answerRefusal(answer, kQuillonSignInRefused, kSignInRefusedText);
    return false;
}

void answerDone(services::AnswerBuilder& answer) { addMessage(answer, kQuillonOk); }

void answerRefusal(services::AnswerBuilder& answer, QuillonCode code, std::string_view text) {
    answer.refuse(code, text);
    addMessage(answer, code);
}

void answerFailure(services::AnswerBuilder& answer, QuillonCode code, std::string_view text) {
    answer.fail(code, text);
    addMessage(answer, code);
}

std::string userIdText(long long userId) { return "USR:" + std::to_string(userId); }

std::optional<long long> idOf(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, a leading non-digit, trailing characters, overflow, zero and negatives:
    // "42" gives 42, while "42x", "0" and "-3" give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<long long> userIdOf(std::string_view text) {
    // Only the text after the first colon is read, and the prefix is not checked: "USR:7", "7" and
    // "ABC:7" all give 7.
    const auto colon = text.find(':');
    return idOf(colon == std::string_view::npos ? text : text.substr(colon + 1));
}

}  // namespace tarnwickd::docstore
