// Connecting to TarnwickServer and signing in, in the cooperation mode the server
// reports: directly against its own users ("OTHER"), or through the QUILLON document
// server ("QUILLON").

#include <cstdlib>

#include "CKelvaneApp.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"

namespace {

constexpr int kInformationLevel = 4;
constexpr const char* kDataSource = "tyk:0473";
constexpr const char* kLoginFailedMessage = "ログインに失敗しました。";

// An attribute of the element that a configuration-part answer carries under wps/answer.
std::string configurationValue(CRequest& request, const std::string& part, const char* attribute) {
    // Asks the server for one configuration part and reads an attribute of wps/answer/<part>; a
    // missing answer or element gives an empty string.
    const std::unique_ptr<GfxNodeEx> answer = request.GetServerXMLData(part);
    if (!answer) return {};
    const GfxNode* element = answer->getChild("wps/answer/" + part);
    return element != nullptr ? element->getAttrOr(attribute) : std::string();
}

}  // namespace

// Connection comes first, then the mode query, because LoginServer branches on the mode; a mode
// that is neither kQuillonMode nor kOtherMode makes it return false.
void CKelvaneApp::ConnectAndSignIn_() {
    m_request = std::make_unique<CRequest>();
    // A missing or non-numeric port from the settings reaches connect as 0.
    m_request->connect(m_serverHost, std::atoi(m_serverPort.c_str()));
    m_cooperationMode = GetSystemCoopName_();
    if (m_cooperationMode == kQuillonMode) m_dataFormName = GetQuillonDataForm_();
    // A refused sign-in leaves as a GfxException that InitInstance reports. SignInAndRunPlotFile_
    // installs its sign-out only after this returns, so no logout is sent after a failed sign-in.
    if (!LoginServer()) throw GfxException(10000, kLoginFailedMessage, __FILE__, __LINE__);
}

// Both models get the same non-owning pointers to m_request and m_plotLog, so the session and log
// must outlive their use. A nonzero hand-over mode turns on their hand-over flag.
void CKelvaneApp::HandSettingsToModels_() {
    const bool handOver = m_handOverMode != 0;
    m_csvConverter.SetUserName(m_loginUser);
    m_csvConverter.SetRequest(m_request.get());
    m_csvConverter.SetPlotLogger(&m_plotLog);
    m_csvConverter.SetDataFormName(m_dataFormName);
    m_csvConverter.SetExecuteNUXFlag(handOver);

    m_plotFileModel.SetUserName(m_loginUser);
    m_plotFileModel.SetRequest(m_request.get());
    m_plotFileModel.SetIsGetPaperSize(m_paperSizeSetting);
    m_plotFileModel.SetPlotLogger(&m_plotLog);
    m_plotFileModel.SetDataFormName(m_dataFormName);
    m_plotFileModel.SetExecuteNUXFlag(handOver);
}

std::string CKelvaneApp::GetSystemCoopName_() {
    return configurationValue(*m_request, "SystemCoope", "CoopName");
}

std::string CKelvaneApp::GetQuillonDataForm_() {
    return configurationValue(*m_request, "QuillonConfig", "DataForm");
}

bool CKelvaneApp::LoginServer() {
    // A local copy whose buffer the encoder reads in the OTHER branch.
    const std::string password = m_password;
    if (m_cooperationMode == kQuillonMode) {
        m_plotLog.WriteLog(kInformationLevel, "QUILLON ログイン");
        return LoginQuillon(m_loginUser, password);
    }
    if (m_cooperationMode == kOtherMode) {
        m_plotLog.WriteLog(kInformationLevel, "OTHER ログイン");
        const char* cursor = password.c_str();
        const CPasswdText encoded = CPasswd::encode(cursor);
        // Without the cipher library no password can be sent as the server expects it.
        if (!encoded) return false;
        return LoginDB(m_loginUser, encoded.get(), false);
    }
    return false;
}

// useQuillon only chooses which sign-in request is sent; both use the same data source and read
// the answer the same way.
bool CKelvaneApp::LoginDB(const std::string& user, const std::string& password, bool useQuillon) {
    const std::unique_ptr<GfxNodeEx> answer = useQuillon ? m_request->loginDBToQuillon(user, password, kDataSource)
                                                         : m_request->login(user, password, kDataSource);
    if (!answer) return false;
    // Only an explicit refusal is read as one by the server's peers; an answer that says
    // nothing at all is not taken as a sign-in either.
    const GfxNode* result = answer->getChild("wps/answer");
    if (result == nullptr) return false;
    // A missing attribute refuses; any other value than "false", such as "true" or "1", counts as
    // signed in.
    const std::string* success = result->getAttr("success");
    return success != nullptr && *success != "false";
}

// Signs in twice. First it signs in to the server's database with the DBUser and DBPassword that
// its QuillonConfig part supplies. Then it opens a second connection to the same host and port and
// signs the user in there. A retcode of 0 means success. Any GfxExceptionBase becomes false, so
// the caller reports the one sign-in message.
bool CKelvaneApp::LoginQuillon(const std::string& user, const std::string& password) {
    try {
        const std::unique_ptr<GfxNodeEx> config = m_request->GetServerXMLData("QuillonConfig");
        const GfxNode* part = config ? config->getChild("wps/answer/QuillonConfig") : nullptr;
        if (part == nullptr) return false;
        // Without the database sign-in the user's own sign-in is never tried.
        if (!LoginDB(part->getAttrOr("DBUser"), part->getAttrOr("DBPassword"), true)) return false;

        CRequest2 quillon;
        quillon.connect(m_serverHost, std::atoi(m_serverPort.c_str()));
        const std::unique_ptr<GfxNodeEx> answer = quillon.loginQuillon(user, password);
        const GfxNode* result = answer ? answer->getChild("wps/answer") : nullptr;
        const std::string* retcode = result != nullptr ? result->getAttr("retcode") : nullptr;
        return retcode != nullptr && std::atoi(retcode->c_str()) == 0;
    } catch (const GfxExceptionBase&) {
        return false;
    }
}
