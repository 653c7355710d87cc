#pragma once
// The wire as the benchmarks speak it: requests as the clients build them, one
// exchange per connection, sign-in with the shared password cipher.

#include <memory>
#include <string>

#include "dav/GfxNode.h"

namespace tarnwickd::bench {

// A BBS request document; session-id only when given.
std::unique_ptr<GfxNodeEx> request(const std::string& service, const std::string& session);
// One exchange with the server on 127.0.0.1.
std::unique_ptr<GfxNodeEx> exchange(unsigned short port, const GfxNode& document);
// The session id of a login.
std::string signIn(unsigned short port, const std::string& id, const std::string& password);

}  // namespace tarnwickd::bench
