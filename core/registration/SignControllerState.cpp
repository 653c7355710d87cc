// CSignController: what a caller prepares before a run, and what it reads afterwards.

#include <utility>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "registration/StatusStatements.h"

CSignController::CSignController() = default;
CSignController::~CSignController() = default;

// This is the controller's common failure path: the message becomes m_errMsg, which callers read
// after a 1, it is logged under the operation name, and 1 is returned for the caller to pass on.
int CSignController::Fail_(std::string_view operation, std::string message) {
    m_errMsg = std::move(message);
    DIZIZ_SYSLOG(EL_ERROR) << operation << "：" << m_errMsg;
    return 1;
}

// Each setter keeps the previous value when it rejects its argument, because the member is
// assigned only after the null check.
int CSignController::SetUserObjectID(const char* userObjectId) {
    if (userObjectId == nullptr) {
        return Fail_("CSignController::SetUserObjectID", "パラメータエラー [pszUserObjectID == NULL]");
    }
    m_userObjectId = userObjectId;
    return 0;
}

int CSignController::SetUserName(const char* userName) {
    if (userName == nullptr) return Fail_("CSignController::SetUserName", "パラメータエラー [pszUserName == NULL]");
    m_userName = userName;
    return 0;
}

int CSignController::SetUserGroupObjectID(const char* userGroupObjectId) {
    if (userGroupObjectId == nullptr) {
        return Fail_("CSignController::SetUserGroupObjectID", "パラメータエラー [pszUserGroupObjectID == NULL]");
    }
    m_userGroupObjectId = userGroupObjectId;
    return 0;
}

int CSignController::SetUserGroupName(const char* userGroupName) {
    if (userGroupName == nullptr) {
        return Fail_("CSignController::SetUserGroupName", "パラメータエラー [pszUserGroupName == NULL]");
    }
    m_userGroupName = userGroupName;
    return 0;
}

int CSignController::SetPrintType(const char* printTypeName, int printTypeCounter) {
    const char* const operation = "CSignController::SetPrintType";
    if (printTypeName == nullptr) return Fail_(operation, "パラメータエラー [pszPrintTypeName == NULL]");
    // A counter of 0 or less is rejected; JobNumber_ later pads it to at least four digits, e.g.
    // counter 7 becomes "0007".
    if (printTypeCounter <= 0) return Fail_(operation, "パラメータエラー [nPrintTypeCounter <= 0]");
    m_printTypeName = printTypeName;
    m_printTypeCounter = printTypeCounter;
    return 0;
}

// Takes ownership of the three parts and mounts them under a new Root element in this order.
// m_matrix is replaced only once all three are attached, so a failed build or a thrown exception
// leaves the earlier matrix in place.
int CSignController::SetMatrixXml(std::unique_ptr<GfxNode> distributionList,
                                  std::unique_ptr<GfxNode> originalDepartment, std::unique_ptr<GfxNode> drawingList) {
    const char* const operation = "CSignController::SetMatrixXml";
    if (!distributionList) return Fail_(operation, "DistributionListノードの取得に失敗しました。");
    if (!originalDepartment) return Fail_(operation, "OriginalDepartmentノードの取得に失敗しました。");
    if (!drawingList) return Fail_(operation, "DrawingListノードの取得に失敗しました。");
    try {
        auto matrix = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
        GfxNode* root = matrix->spawn("Root");
        if (root == nullptr) return Fail_(operation, "出図マトリクス情報ノードの作成に失敗しました。[Rootノード作成]");
        root->add(std::move(distributionList));
        root->add(std::move(originalDepartment));
        root->add(std::move(drawingList));
        m_matrix = std::move(matrix);
    } catch (const GfxExceptionBase& caught) {
        return Fail_(operation, caught.getErrorMessage());
    }
    return 0;
}

int CSignController::SetFtpInterval(long milliseconds) {
    // The interval is in milliseconds and must be positive.
    if (milliseconds <= 0) return Fail_("CSignController::SetFtpInterval", "FTP実行時のインターバル値が不正です。");
    m_ftpIntervalMs = milliseconds;
    return 0;
}

int CSignController::SetFileTransferNum(int count) {
    // The count is stored exactly as given, and the call always returns 0.
    m_fileTransferNum = count;
    return 0;
}

namespace {

// Any index outside the list, a negative one included, yields null, so a caller can read entries
// from 0 upward until the first null.
const char* EntryAt(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    // The pointer stays valid only while this entry is neither changed nor removed.
    return list[static_cast<std::size_t>(index)].c_str();
}

}  // namespace

const char* CSignController::GetErrorMessageFromEntryPlotDataToDB(int index) const { return EntryAt(m_errors, index); }

const char* CSignController::GetWarningMessageFromEntryPlotDataToDB(int index) const {
    return EntryAt(m_warnings, index);
}

// Joins the name set by SetPrintType with its counter, e.g. name "A" and counter 12 give "A0012".
std::string CSignController::JobNumber_() const {
    return jobcore_registration::JobNumber(m_printTypeName, m_printTypeCounter);
}
