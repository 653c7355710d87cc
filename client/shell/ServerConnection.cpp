/*
 * Binds the session to a server at start. It reads the stored name and port and asks for a name
 * when none is stored. It then tries getOption over a fresh CRequest2 until options arrive or the
 * user cancels. The server version in the options answer must match the client's. Only then are
 * the options, the endpoint and the session's own request set, and the working name saved.
 */
#include "shell/ServerConnection.h"

#include <cstdlib>

#include "dav/GfxHex.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/DIzizUtil.h"
#include "shell/CDlgConnectServer.h"
#include "shell/ClientSession.h"
#include "shell/VersionCheck.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kServerElement = "kelvane/server";

// Asks for a server name and stores it; false on Cancel.
bool askServerName(ClientConfiguration& config, std::string& name) {
    // The dialog starts from the current name. After storing the typed name, name is read back
    // from the configuration, so it holds whatever the configuration keeps.
    const std::optional<std::string> typed = CDlgConnectServer::Ask(name);
    if (!typed) return false;
    config.set(kServerElement, "name", *typed);
    name = config.get(kServerElement, "name");
    return true;
}

}  // namespace

bool connectToServer(ClientSession& session) {
    ClientConfiguration& config = session.config();
    std::string name = config.get(kServerElement, "name");
    // atoi gives 0 for a missing or non-numeric port, and that 0 is passed to connect unchanged.
    const int port = std::atoi(config.get(kServerElement, "port").c_str());
    if (name.empty() && !askServerName(config, name)) return false;

    std::unique_ptr<GfxNodeEx> options;
    // Each try builds a new CRequest2 on the current name. The loop ends only when options arrive
    // or when the dialog is cancelled.
    for (;;) {
        CRequest2 management;
        management.connect(name, port);
        options = management.getOption();
        if (options) break;
        if (!askServerName(config, name)) return false;
    }

    const GfxNode* answer = options->getChild("wps/answer");
    // A missing wps/answer gives an empty server version. versionsMatch refuses an empty version,
    // so the start ends with the mismatch message.
    const std::string serverVersion = answer != nullptr ? gfxHexRestore(answer->getAttrOr("version")) : std::string();
    std::string clientVersion;
    DIzizUtil::GetVersion("client", clientVersion);
    if (!versionsMatch(clientVersion, serverVersion)) {
        showError(versionMismatchMessage(clientVersion, serverVersion));
        return false;
    }

    session.setOptions(std::move(options));
    session.setServer({name, port});
    // The session's own request connects only after the versions have been checked.
    session.request().connect(name, port);
    config.set(kServerElement, "name", name);
    config.Save("CNUXApp::InitInstance()");
    return true;
}

}  // namespace client
