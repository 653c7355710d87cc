// The users of a run: the plot file's PlotUser must exist (in the server's own users in
// cooperation mode OTHER, on the QUILLON server in mode QUILLON), and the registering
// user's name, key and group are looked up for the job's rows.

#include <cstdlib>

#include "CKelvaneApp.h"
#include "MessageText.h"
#include "SqlText.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"

namespace {

// This is the level given to WriteLog for every rejection and failure in this file.
constexpr int kErrorLevel = 1;

constexpr const char* kQuillonUserUnknown =
    "QUILLON ユーザー名エラー：：ユーザー名 \"%s\" は存在しないか削除されているか、全角/半角・大文字/小文字があっていない"
    "ユーザーです。";
constexpr const char* kQuillonFailure = "QUILLON 連携エラー：%s";
constexpr const char* kOtherUserUnknown =
    "他システム連携ユーザー名エラー：ユーザー名 \"%s\" は存在しないか削除されているか、全角/半角・大文字/小文字があって"
    "いないユーザーです。";
constexpr const char* kOtherFailure = "他システム連携エラー：%s";
constexpr const char* kForbiddenOrganisation = "組織名に禁則文字が含まれているため、ログインすることができません。";
constexpr const char* kForbiddenFullName = "ログイン名のフルネームに禁則文字が含まれているため、ログインすることができません。";
// This ErrCode value is compared as text by reportsCode, and GetUserInfoFromQuillon_ calls Raise_
// when it is present.
constexpr const char* kForbiddenCharacterCode = "104";

// Null when no answer came back or the answer lacks its wps/answer node.
const GfxNode* answerElement(const std::unique_ptr<GfxNodeEx>& answer) {
    return answer ? answer->getChild("wps/answer") : nullptr;
}

// True only for a node with at least one element child; null or text-only children give false.
bool hasElementChild(const GfxNode* node) {
    for (int i = 0; node != nullptr && i < node->getChildSize(); ++i) {
        if (node->getChild(i)->getType() == GfxNode::kElement) return true;
    }
    return false;
}

// Compares ErrCode as an exact string; a missing answer or message node gives false.
bool reportsCode(const std::unique_ptr<GfxNodeEx>& answer, const char* code) {
    const GfxNode* message = answer ? answer->getChild("wps/answer/QuillonMessage") : nullptr;
    return message != nullptr && message->getAttrOr("ErrCode") == code;
}

}  // namespace

// A cooperation mode other than these two rejects the user without writing a log line.
bool CKelvaneApp::CheckPlotUser_(const std::string& name) {
    if (m_cooperationMode == kQuillonMode) return CheckQuillonUser_(name);
    if (m_cooperationMode == kOtherMode) return CheckOtherUser_(name);
    return false;
}

bool CKelvaneApp::CheckQuillonUser_(const std::string& name) {
    try {
        CRequest2 request2;
        // atoi turns a non-numeric port setting into 0.
        request2.connect(m_serverHost, std::atoi(m_serverPort.c_str()));
        const std::unique_ptr<GfxNodeEx> answer = request2.getQuillonUserInformation(name);
        const GfxNode* result = answerElement(answer);
        const GfxNode* message = result != nullptr ? result->getChild("QuillonMessage") : nullptr;
        // The user is accepted only when the answer has an element child, a QuillonMessage child
        // and an ErrCode that atoi reads as 0; non-numeric ErrCode text also reads as 0.
        if (hasElementChild(result) && message != nullptr && std::atoi(message->getAttrOr("ErrCode").c_str()) == 0) {
            return true;
        }
        // Every other answer, including no answer at all, is logged as an unknown user and gives
        // false.
        m_plotLog.WriteLog(kErrorLevel, "%s", messageWith(kQuillonUserUnknown, {name}).c_str());
    } catch (const GfxExceptionBase& error) {
        m_plotLog.WriteLog(kErrorLevel, "%s", messageWith(kQuillonFailure, {error.getErrorMessage()}).c_str());
    }
    return false;
}

bool CKelvaneApp::CheckOtherUser_(const std::string& name) {
    try {
        // sqlQuoted keeps a quote in the name from ending the filter literal, and only users with
        // DeleteFlag 0 can match.
        const std::unique_ptr<GfxNodeEx> answer =
            m_request->item_list("user", "DeleteFlag=0 and LoginID='" + sqlQuoted(name) + "'");
        const GfxNode* result = answerElement(answer);
        const GfxNode* record = result != nullptr ? result->getChild("record") : nullptr;
        // The server compares names without regard to case; the login ID must match exactly.
        if (hasElementChild(result) && record != nullptr && record->getAttrOr("LoginID") == name) return true;
        m_plotLog.WriteLog(kErrorLevel, "%s", messageWith(kOtherUserUnknown, {name}).c_str());
    } catch (const GfxExceptionBase& error) {
        m_plotLog.WriteLog(kErrorLevel, "%s", messageWith(kOtherFailure, {error.getErrorMessage()}).c_str());
    }
    return false;
}

// Fills the display name, the user and group object IDs, and the group name. Without a record all
// four keep their earlier values, and unlike the checks above, request exceptions are not caught
// here.
void CKelvaneApp::GetUserInfoFromServer_(const std::string& name) {
    const std::unique_ptr<GfxNodeEx> user =
        m_request->item_list("user", "(DeleteFlag = 0 and LoginID='" + sqlQuoted(name) + "')");
    const GfxNode* record = user ? user->getChild("wps/answer/record") : nullptr;
    if (record == nullptr) return;
    m_userDisplayName = record->getAttrOr("Name");
    m_userObjectId = record->getAttrOr("ObjectID");
    m_groupObjectId = record->getAttrOr("GroupID");
    // Without a group ID the group name keeps its earlier value.
    if (m_groupObjectId.empty()) return;

    const std::unique_ptr<GfxNodeEx> group = m_request->item_get("group", std::atol(m_groupObjectId.c_str()));
    const GfxNode* groupRecord = group ? group->getChild("wps/answer/record") : nullptr;
    // The group name is taken from the group record's GroupID attribute.
    if (groupRecord != nullptr) m_groupName = groupRecord->getAttrOr("GroupID");
}

void CKelvaneApp::GetUserInfoFromQuillon_(const std::string& name) {
    CRequest2 request2;
    request2.connect(m_serverHost, std::atoi(m_serverPort.c_str()));
    const std::unique_ptr<GfxNodeEx> information = request2.getQuillonUserInformation(name);
    // The organisation check comes before the logon result is read, so it applies even when a
    // logon result is present.
    if (reportsCode(information, kForbiddenCharacterCode)) Raise_(kForbiddenOrganisation);
    const GfxNode* logon = information ? information->getChild("wps/answer/LogonResult") : nullptr;
    // A missing logon result or a negative Role leaves every user member unchanged.
    if (logon == nullptr || std::atoi(logon->getAttrOr("Role").c_str()) < 0) return;

    const std::string userId = logon->getAttrOr("UserID");
    const std::size_t colon = userId.find(':');
    // Keeps only the number after the first colon: "domain:00123" gives "123", and text without
    // digits gives "0".
    m_userObjectId = std::to_string(std::atol((colon == std::string::npos ? userId : userId.substr(colon + 1)).c_str()));
    m_groupName = logon->getAttrOr("Organization");
    // The group ID is cleared; this path stores only the organisation name.
    m_groupObjectId.clear();

    // A second request on the same connection fetches the display name by the numeric ID.
    const std::unique_ptr<GfxNodeEx> userName = request2.getQuillonUserName(std::atol(m_userObjectId.c_str()));
    if (const GfxNode* result = userName ? userName->getChild("wps/answer/UserInfoResult") : nullptr) {
        m_userDisplayName = result->getAttrOr("UserName");
    }
    // This check comes after the display name is stored, so the name is set even on this error
    // path.
    if (reportsCode(userName, kForbiddenCharacterCode)) Raise_(kForbiddenFullName);
}
