// The start-up sequence of CNUXApp, step by step (see CNUXApp.h).

#include <QScreen>
#include <cstdlib>

#include "jobcore/CRequest.h"
#include "shell/CDlgLogin.h"
#include "shell/CNUXApp.h"
#include "shell/CNUXCommandLineInfo.h"
#include "shell/ClientSession.h"
#include "shell/IdentityLoader.h"
#include "shell/ServerConnection.h"
#include "shell/ServerSettings.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kResolutionMessage = "解像度1024x768以上で起動してください。";
constexpr const char* kConfigurationMessage = "クライアント環境ファイル(kelvane.xml)が正しくありません。";

}  // namespace

// The steps stop at the first false result, and their order matters: the configuration is needed
// before the server can be reached, sign-in before the cooperation mode, and the identity before
// NEWDEPT can override its department.
bool CNUXApp::Start_(const std::vector<std::string>& arguments) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A missing primary screen counts as too small.
    if (screen == nullptr || !ScreenIsLargeEnough(screen->size())) {
        showError(kResolutionMessage);
        return false;
    }
    if (!ReadConfiguration_() || !connectToServer(*m_session)) return false;

    CNUXCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    if (!SignIn_(commandLine)) return false;

    m_session->setCooperationMode(fetchCooperationMode(m_session->request()));
    if (m_session->cooperationMode().empty() || !LoadIdentity_()) return false;
    // Hand-over means that all five plot options are present; NEWDEPT counts only then, and only
    // when non-empty, replacing the department that LoadIdentity_ just filled.
    const bool handOver = commandLine.AllPlotOptionsGiven() != 0;
    if (handOver && !commandLine.GetNewDept().empty()) {
        m_session->identity().departmentName = commandLine.GetNewDept();
    }
    if (!ReadServerSettings_()) return false;

    // Without hand-over, the start mode, the plot and the CSV search permission are left as the
    // session had them.
    if (handOver) {
        m_session->setStartMode(1);
        HandOverPlot& plot = m_session->handOver();
        plot.distributionList = commandLine.Value(CNUXCommandLineInfo::kDIS);
        plot.originalDepartment = commandLine.Value(CNUXCommandLineInfo::kDEP);
        plot.drawingList = commandLine.Value(CNUXCommandLineInfo::kDRW);
        plot.initialPattern = commandLine.GetNewPattern();
        plot.initialKind = commandLine.GetNewKind();
        // /s turns CSV search off, and only in hand-over mode.
        m_session->setCsvSearchAllowed(commandLine.CsvSearchFlag() != 0);
        m_session->EnableFreeSize();
    }
    return true;
}

// A configuration that fails to load ends start-up; FtpInterval is optional, and the session keeps
// its own interval when it is absent.
bool CNUXApp::ReadConfiguration_() {
    ClientConfiguration& config = m_session->config();
    if (!config.Load(m_programFolder)) {
        showError(kConfigurationMessage);
        return false;
    }
    m_session->setLoginUser(config.get("kelvane/login", "user"));
    if (const auto interval = config.find("kelvane/FtpInterval", "value")) {
        // atol reads leading digits and gives 0 for non-numeric text: "15s" gives 15, and "abc"
        // gives 0.
        m_session->setFileTransferInterval(static_cast<int>(std::atol(interval->c_str())));
    }
    return true;
}

bool CNUXApp::SignIn_(const CNUXCommandLineInfo& commandLine) {
    // The dialog stays owned by the application after sign-in, reachable through loginDialog(),
    // until ExitInstance drops it.
    m_login = std::make_unique<CDlgLogin>(*m_session);
    // The silent path checks USR and PAS with SignInCheck and never shows the dialog.
    if (commandLine.AllPlotOptionsGiven() != 0) {
        m_login->setUser(commandLine.Value(CNUXCommandLineInfo::kUSR));
        m_login->setPassword(commandLine.Value(CNUXCommandLineInfo::kPAS));
        if (!m_login->SignInCheck()) return false;
        m_session->setSignedInUser(m_login->user());
        // The signed-in user stays the USR name, while the login user, which the identity is
        // loaded for, becomes NEWUSER when given: /USR a /NEWUSER b signs in as a and loads b.
        m_session->setLoginUser(commandLine.GetNewUser().empty() ? m_login->user() : commandLine.GetNewUser());
        m_session->identity().password = commandLine.Value(CNUXCommandLineInfo::kPAS);
        return true;
    }
    // The dialog is prefilled with the user remembered in the configuration; anything but
    // acceptance ends start-up.
    m_login->setUser(m_session->loginUser());
    m_login->setWindowModality(Qt::ApplicationModal);
    if (m_login->exec() != QDialog::Accepted) return false;
    m_session->setSignedInUser(m_login->user());
    m_session->setLoginUser(m_login->user());
    m_session->identity().password = m_login->password();
    return true;
}

bool CNUXApp::LoadIdentity_() {
    // Both loaders fill the session's identity in place; QUILLON mode asks through the server, and
    // other modes go through the request channel.
    if (m_session->isQuillonMode()) {
        return loadQuillonIdentity(m_session->server(), m_session->loginUser(), m_session->identity());
    }
    return loadDatabaseIdentity(m_session->request(), m_session->loginUser(), m_session->identity());
}

// Each part of the session is replaced only after its own fetch succeeds, so a failed folder fetch
// leaves the conversion table untouched.
bool CNUXApp::ReadServerSettings_() {
    auto folders = fetchSearchFolders(m_session->request());
    if (!folders) return false;
    m_session->searchFolders() = std::move(*folders);
    auto table = fetchConversionTable(m_session->request());
    if (!table) return false;
    m_session->conversionTable() = std::move(*table);
    return true;
}

}  // namespace client
