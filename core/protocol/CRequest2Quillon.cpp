// CRequest2's QUILLON services and the two file searches.

#include <string>

#include "dav/GfxNode.h"
#include "jobcore/CRequest2.h"
#include "protocol/ManagementOperation.h"
#include "protocol/ManagementParameters.h"

using jobcore_protocol::AnswerJudging;
using jobcore_protocol::LostConnectionBox;
using jobcore_protocol::ManagementOperation;
using jobcore_protocol::newParameter;

namespace {

// Every operation in this file is judged Lenient, so only an explicit refusal counts as failure.
// The box defaults to None.
constexpr ManagementOperation quillonOperation(std::string_view service, std::string_view start,
                                               std::string_view failure, std::string_view end,
                                               LostConnectionBox box = LostConnectionBox::None) {
    return ManagementOperation{service, AnswerJudging::Lenient, box, start, failure, end};
}

constexpr ManagementOperation kLogin = quillonOperation(
    "logonquillon", "CRequest2::loginQuillon : QUILLON ログイン処理開始", "QUILLON ログイン処理に失敗しました。",
    "QUILLON ログイン処理終了");
constexpr ManagementOperation kUserInformation = quillonOperation(
    "getuserinformation", "CRequest2::getQuillonUserInformation : QUILLON ユーザー権限取得処理開始",
    "QUILLON ユーザー権限取得処理に失敗しました。", "QUILLON ユーザー権限取得処理終了");
constexpr ManagementOperation kUserName = quillonOperation(
    "getquillonusername", "CRequest2::getQuillonUserName : QUILLON ユーザー名取得処理開始",
    "QUILLON ユーザー名取得処理に失敗しました。", "QUILLON ユーザー名取得処理終了");
constexpr ManagementOperation kUserNameList = quillonOperation(
    "getquillonusernamelist", "CRequest2::getQuillonUserNameList : QUILLON ユーザー名取得処理開始",
    "QUILLON ユーザー名取得処理に失敗しました。", "QUILLON ユーザー名取得処理終了");
constexpr ManagementOperation kUsersAndOrganizations = quillonOperation(
    "getusersandorganizations",
    "CRequest2::getQuillonUserAndOrganizationList : QUILLON 表示データファイル取得処理開始",
    "QUILLON 表示データファイル取得処理に失敗しました。", "QUILLON 表示データファイル取得処理終了");
// The only operation here that shows the save-and-exit box when the connection is lost.
constexpr ManagementOperation kClassList = quillonOperation(
    "getquillorioclasslist", "CRequest2::getQuillonclasslist() :サーバ内からQUILLONの設定情報を取得する",
    "QUILLON 検索キーの取得に失敗しました。", "getQuillonclasslist : 終了", LostConnectionBox::SaveAndExit);
constexpr ManagementOperation kOutputFile = quillonOperation(
    "outputquillonfile", "CRequest2::getOutputQuillonFile : QUILLON 実データファイル取得処理開始",
    "QUILLON 実データファイル取得処理に失敗しました。", "QUILLON 実データファイル取得処理終了");
constexpr ManagementOperation kOutputDispFile = quillonOperation(
    "outputquillondispfile", "CRequest2::getOutputQuillonDispFile : QUILLON 表示データファイル取得処理開始",
    "QUILLON 表示データファイル取得処理に失敗しました。", "QUILLON 表示データファイル取得処理終了");
constexpr ManagementOperation kFilePaperSize = quillonOperation(
    "getquillonfileheightwidth", "CRequest2::getQuillonFilePaperSize : QUILLON データ用紙サイズ取得処理開始",
    "QUILLON データ用紙サイズ取得処理に失敗しました。", "QUILLON データ用紙サイズ取得処理終了");

// The caller chooses the ID attribute's name. The output methods pass DeploymentID or EntryID,
// each with an OutPath.
std::unique_ptr<GfxNode> fileInfo(std::string_view idName, const std::string& id, const std::string& outPath) {
    auto parameter = newParameter("FileInfo");
    parameter->setAttr(idName, id);
    parameter->setAttr("OutPath", outPath);
    return parameter;
}

}  // namespace

// User and Pass travel as attributes of a single Logon parameter.
std::unique_ptr<GfxNodeEx> CRequest2::loginQuillon(const std::string& user, const std::string& pass) {
    auto logon = newParameter("Logon");
    logon->setAttr("User", user);
    logon->setAttr("Pass", pass);
    return Run_(kLogin, std::move(logon));
}

std::unique_ptr<GfxNodeEx> CRequest2::getQuillonUserInformation(const std::string& name) {
    auto user = newParameter("User");
    user->setAttr("Name", name);
    return Run_(kUserInformation, std::move(user));
}

std::unique_ptr<GfxNodeEx> CRequest2::getQuillonUserName(long userId) {
    auto user = newParameter("UserInfo");
    // The ID is widened to long long for setAttr.
    user->setAttr("UserID", static_cast<long long>(userId));
    return Run_(kUserName, std::move(user));
}

std::unique_ptr<GfxNodeEx> CRequest2::getQuillonUserNameList(const GfxNode& list) {
    // The list is duplicated, so the caller's node stays intact.
    return Run_(kUserNameList, list.duplicate());
}

// No parameter is sent. getQuillonclasslist below also sends none.
std::unique_ptr<GfxNodeEx> CRequest2::getQuillonUserAndOrganizationList() {
    return Run_(kUsersAndOrganizations, nullptr);
}

std::unique_ptr<GfxNodeEx> CRequest2::getQuillonclasslist() { return Run_(kClassList, nullptr); }

std::unique_ptr<GfxNodeEx> CRequest2::getOutputQuillonFile(const std::string& deploymentId,
                                                           const std::string& outPath) {
    // The deployment ID and output path both go into one FileInfo parameter.
    return Run_(kOutputFile, fileInfo("DeploymentID", deploymentId, outPath));
}

std::unique_ptr<GfxNodeEx> CRequest2::getOutputQuillonDispFile(const std::string& entryId, const std::string& outPath) {
    return Run_(kOutputDispFile, fileInfo("EntryID", entryId, outPath));
}

std::unique_ptr<GfxNodeEx> CRequest2::getQuillonFilePaperSize(const GfxNode& list) {
    // Each file of the list goes directly under the request.
    std::vector<std::unique_ptr<GfxNode>> files;
    // getChildSize returns an int, cast here for reserve. A list with no children sends the
    // request with no parameters.
    files.reserve(static_cast<std::size_t>(list.getChildSize()));
    // Each child is duplicated, leaving the caller's list untouched.
    for (int i = 0; i < list.getChildSize(); ++i) files.push_back(list.getChild(i)->duplicate());
    // No startDetail is passed, so only the operation's start line is logged.
    return RunWithParameters_(kFilePaperSize, std::move(files));
}

// Calling this again with the same result appends the new rows to it, through Search_.
bool CRequest2::getSearchWindowsFiles(const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result) {
    return Search_("searchwindowsfile", condition, result);
}

// Differs from getSearchWindowsFiles only in the service name sent.
bool CRequest2::getSearchQuillonFiles(const GfxNode& condition, std::unique_ptr<GfxNodeEx>& result) {
    return Search_("searchquillonfile", condition, result);
}
