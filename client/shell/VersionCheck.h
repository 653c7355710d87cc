#pragma once
// Client and server must be of the same version line: the first three characters of
// both versions are equal ("2.1.0" works with "2.1.3", not with "2.2").

#include <string>

namespace client {

bool versionsMatch(const std::string& clientVersion, const std::string& serverVersion);
// The refusal shown when they are not; a server version shorter than three characters
// is shown as "1.0".
std::string versionMismatchMessage(const std::string& clientVersion, const std::string& serverVersion);

}  // namespace client
