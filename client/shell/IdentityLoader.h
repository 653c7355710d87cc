#pragma once
// Loading the signed-in user's identity: from TarnwickServer's own user table, or, in
// cooperation mode "QUILLON", from the QUILLON document server. Both show their own
// messages and return false when the identity could not be loaded.

#include <string>

class CRequest;

namespace client {

struct ServerEndpoint;
struct UserIdentity;

// The user table: display name, object id, clear-text password (LoginKey decoded),
// department object id and name, role (IsAdmin).
bool loadDatabaseIdentity(CRequest& request, const std::string& loginUser, UserIdentity& identity);

// QUILLON: role, user object id and department from getQuillonUserInformation, the
// display name from getQuillonUserName.
bool loadQuillonIdentity(const ServerEndpoint& server, const std::string& loginUser, UserIdentity& identity);

}  // namespace client
