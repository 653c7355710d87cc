/*
 * Signs the controller in on construction and out on destruction. Because a constructor that
 * throws never has its destructor run, a failed sign-in signs out here before throwing. The
 * configuration file is checked first, so a missing file is reported before any contact with the
 * server.
 */
#include "JobSession.h"

#include <filesystem>

#include "dav/GfxException.h"
#include "jobcore/CBaseController.h"
#include "jobcore/CConfigXml.h"
#include "jobcore/CRequest.h"

namespace {

constexpr long kFailureCode = 10000;

}  // namespace

JobSession::JobSession(CBaseController& controller, const JobOptions& options) : m_controller(controller) {
    const std::string config = options.configPath.empty() ? CConfigXml::UserConfigPath() : options.configPath;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config, ec)) {
        GFX_THROW(kFailureCode, "クライアント環境ファイル " + config + " がありません。");
    }
    m_controller.putLoginID(options.user);
    m_controller.putPassword(options.password);
    m_controller.Init(false, config);
    const CRequest* request = m_controller.getRequest();
    // A request with a session ID means the sign-in succeeded; a null request or no ID means it
    // was refused.
    if (request != nullptr && request->getSessionId()) return;
    const std::string refused = "ログインに失敗しました。(ユーザー " + m_controller.getLoginID().value_or("") +
                                (request != nullptr ? ", サーバー " + request->getHostName() + ":" +
                                                          std::to_string(request->getPortNo())
                                                    : std::string()) +
                                ")";
    try {
        // Errors from Term are swallowed so that the exception thrown is the sign-in failure.
        m_controller.Term();
    } catch (const GfxExceptionBase&) {
        // Nothing was signed in that could be signed out.
    }
    GFX_THROW(kFailureCode, refused);
}

JobSession::~JobSession() {
    try {
        m_controller.Term();
    } catch (const GfxExceptionBase&) {
        // The command's outcome stands; a server gone by now only keeps the session
        // until it expires.
    }
}
