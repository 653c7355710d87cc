#pragma once
// A table-server session signed in to a demo server. Header-only: the suites that use
// it link jobcore and dezudozi_cipher, the support library needs neither.

#include <memory>
#include <string>

#include "dav/GfxNode.h"
#include "dezudozi/DezudoziCipher.h"
#include "jobcore/CRequest.h"

namespace tarnwick_test {

// Null when the server refuses the sign-in.
inline std::unique_ptr<CRequest> signedInRequest(int port, const std::string& user = "admin",
                                                 const std::string& password = "admin") {
    auto request = std::make_unique<CRequest>();
    request->connect("127.0.0.1", port);
    const auto answer = request->login(user, dezudozi::encodePassword(password), "");
    const GfxNode* result = answer ? answer->getChild("wps/answer") : nullptr;
    if (result == nullptr || result->getAttrOr("success") != "true") return nullptr;
    return request;
}

}  // namespace tarnwick_test
