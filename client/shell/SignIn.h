#pragma once
// Signing the session in, in the server's cooperation mode:
//   "OTHER"  - the password encoded (CPasswd::encode) and CRequest::login;
//   other    - QUILLON: the database account of the server part "QuillonConfig" with
//              CRequest::loginDBToQuillon, then the user at the QUILLON server with the
//              typed password (CRequest2::loginQuillon).
// The result says what the login dialog needs to react: the server's retcode and
// message, and whether a message has been shown already.

#include <optional>
#include <string>

class CRequest;

namespace client {

struct ServerEndpoint;

struct SignInResult {
    bool succeeded = false;
    long retcode = 0;
    std::optional<std::string> message;  // the server's explanation, decoded
    bool reported = false;               // a message box has said why already
};

inline constexpr long kRetcodeWrongPassword = 6;

SignInResult signIn(CRequest& request, const ServerEndpoint& server, const std::string& mode,
                    const std::string& user, const std::string& password);

}  // namespace client
