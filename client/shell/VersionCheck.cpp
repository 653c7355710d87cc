/*
 * Compares client and server versions on their first kComparedCharacters characters. It also
 * builds the refusal text shown when they differ.
 */
#include "shell/VersionCheck.h"

namespace client {

namespace {

constexpr std::size_t kComparedCharacters = 3;

}  // namespace

bool versionsMatch(const std::string& clientVersion, const std::string& serverVersion) {
    // Both strings need at least three characters. "2.1" matches "2.1.5", but "2" matches nothing,
    // not even "2".
    return clientVersion.size() >= kComparedCharacters && serverVersion.size() >= kComparedCharacters &&
           clientVersion.compare(0, kComparedCharacters, serverVersion, 0, kComparedCharacters) == 0;
}

std::string versionMismatchMessage(const std::string& clientVersion, const std::string& serverVersion) {
    // A short server version, such as the empty one from a missing answer, is shown as "1.0".
    const std::string shownServer = serverVersion.size() < kComparedCharacters ? "1.0" : serverVersion;
    return "クライアントとサーバーのバージョンが不一致の為、\n起動することができません。\nクライアントバージョン ver" +
           clientVersion + "\nサーバーバージョン ver" + shownServer;
}

}  // namespace client
