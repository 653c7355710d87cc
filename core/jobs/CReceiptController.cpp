// Receipts: which details are the signed-in user's department's, the check that they
// are printed, and the one transaction that marks them (and maybe the whole job)
// received. The steps are described in jobcore/CReceiptController.h.

#include "jobcore/CReceiptController.h"

#include <algorithm>
#include <map>
#include <vector>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "jobs/JobRows.h"
#include "jobs/JobStatus.h"
#include "jobs/ReceiptStatements.h"
#include "protocol/RecordAnswers.h"
#include "registration/BatchExchange.h"
#include "support/PrintfFormat.h"

using jobcore_jobs::FoundRow;
using jobcore_support::formatPrintf;

namespace {

// The error code of every refusal thrown in this file.
constexpr long kFailureCode = 10000;
// The user.IsAdmin text that marks an administrator; any other text counts as not an
// administrator.
constexpr const char* kAdministratorFlag = "1";

// Logs the message at the given level and then throws it, so the same text reaches both the log
// and the caller.
[[noreturn]] void refuse(const std::string& message, EnumErrorLevel level) {
    DIZIZ_SYSLOG(level) << message;
    GFX_THROW(kFailureCode, message);
}

std::string notPrintedMessage(std::string_view jobNumber) {
    return formatPrintf("出図番号: %sの詳細データが出図済みでありません。", std::string(jobNumber).c_str());
}

std::string updateFailedMessage(const char* table, const std::string& objectId) {
    return formatPrintf("出図ステータスの更新に失敗しました。 [ %s.ObjectID = %s ]", table, objectId.c_str());
}

// Gives one ID per row, in row order, taken from the named column.
std::vector<std::string> objectIdsOf(const std::vector<FoundRow>& rows, const std::string& column) {
    std::vector<std::string> ids(rows.size());
    std::transform(rows.begin(), rows.end(), ids.begin(), [&](const FoundRow& row) { return row[column]; });
    return ids;
}

// What the receipt batch selected back: ObjectID -> Status of the job's details, and
// ObjectID -> OrderStatus of its headers.
struct ReadBack {
    std::map<std::string, std::string> detailStatus;
    std::map<std::string, std::string> headerOrderStatus;
};

// A row with a Status attribute counts as a detail, and one with OrderStatus but no Status counts
// as a header. Rows with neither are skipped, and when an ObjectID repeats, the later row wins.
ReadBack readBack(const GfxNode& answer) {
    ReadBack result;
    for (const GfxNode* row : jobcore_protocol::recordRows(answer)) {
        if (const std::string* status = row->getAttr("Status")) {
            result.detailStatus[row->getAttrOr("ObjectID")] = *status;
        } else if (const std::string* order = row->getAttr("OrderStatus")) {
            result.headerOrderStatus[row->getAttrOr("ObjectID")] = *order;
        }
    }
    return result;
}

}  // namespace

// Without a chosen department, receivingGroup is the user's own group ObjectID, and it is empty
// when the login matched no user row.
struct CReceiptController::SignedInUser {
    std::string receivingGroup;  // t_group ObjectID
    bool administrator = false;
    bool chosen = false;  // receivingGroup is the department putReceivingDepartment named
};

// The details one receipt is about, and the headers that make up the whole job.
struct CReceiptController::DepartmentPart {
    std::vector<FoundRow> details;
    std::vector<std::string> jobHeaderIds;
};

CReceiptController::CReceiptController() = default;
CReceiptController::~CReceiptController() = default;

// An empty ID means nothing was chosen, so LookUpUser_ falls back to the user's own department.
void CReceiptController::putReceivingDepartment(std::string_view departmentGroupId) {
    m_receivingDepartment = std::string(departmentGroupId);
}

DIzizTable& CReceiptController::Table_() {
    m_table.putRequest(getRequest());
    return m_table;
}

// The user's own department, or the one an administrator chose; a user who is no
// administrator may only choose the own one.
CReceiptController::SignedInUser CReceiptController::LookUpUser_() {
    // When no login ID is known the search runs with an empty login. If several rows match, the
    // last one decides the group and the administrator flag.
    SignedInUser user;
    const std::string loginId = getLoginID().value_or("");
    const std::vector<FoundRow> rows = jobcore_jobs::SearchRows(Table_(), {{"user.LoginID", loginId}});
    std::string ownGroup;
    if (!rows.empty()) {
        ownGroup = rows.back()["user.GroupID"];
        user.administrator = rows.back()["user.IsAdmin"] == kAdministratorFlag;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << "user.IsAdmin=" << (user.administrator ? kAdministratorFlag : "0");
    DIZIZ_SYSLOG(EL_DEBUG) << "division.GroupID=" << ownGroup;
    user.receivingGroup = ownGroup;
    if (m_receivingDepartment.empty()) return user;
    user.chosen = true;
    // The chosen department is given by GroupID and is turned into its group ObjectID here. For
    // example, a user of group object O1 who chooses a GroupID whose ObjectID is O2 is refused
    // unless the user is an administrator.
    user.receivingGroup =
        jobcore_jobs::LookUp(Table_(), {{"group.GroupID", m_receivingDepartment}}, "group.ObjectID");
    if (user.receivingGroup.empty()) refuse("部署 " + m_receivingDepartment + " がありません。", EL_WARNING);
    if (!user.administrator && user.receivingGroup != ownGroup) refuse(kOtherDepartmentMessage, EL_WARNING);
    return user;
}

std::string CReceiptController::getDivisionSerialID(std::string_view headerObjectId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CReceiptController::getDivisionSerialID() : division.HeaderID=" << headerObjectId;
    const SignedInUser user = LookUpUser_();
    // An administrator who chose no department sees every division of the header; anyone else sees
    // only the divisions of the receiving group.
    const std::vector<FoundRow> divisions =
        user.administrator && !user.chosen
            ? jobcore_jobs::SearchRows(Table_(), {{"division.HeaderID", headerObjectId}})
            : jobcore_jobs::SearchRows(Table_(), {{"division.HeaderID", headerObjectId},
                                                  {"division.GroupID", user.receivingGroup}});
    // The last matching division supplies the serial. An empty serial is an error only for a user
    // who is not an administrator; an administrator gets the empty string back.
    std::string serial = divisions.empty() ? std::string() : divisions.back()["division.SerialID"];
    if (serial.empty() && !user.administrator) refuse(kOtherDepartmentMessage, EL_WARNING);
    return serial;
}

// Always returns every header ID of the job, while the details come by one of two routes. If the
// job's last header has divisions, they are that header's details for the receiving division.
// Otherwise they are the details of each header whose group is the receiving group.
CReceiptController::DepartmentPart CReceiptController::DepartmentPart_(std::string_view jobNumber) {
    const std::vector<FoundRow> headers = jobcore_jobs::JobHeaders(Table_(), jobNumber);
    if (headers.empty()) refuse(jobcore_jobs::MissingJobMessage(jobNumber), EL_WARNING);
    DepartmentPart part;
    part.jobHeaderIds = objectIdsOf(headers, "header.ObjectID");
    const std::string lastHeader = headers.back()["header.ObjectID"];
    DIZIZ_SYSLOG(EL_DEBUG) << "header.ObjectID=" << lastHeader;

    // Only the last header's divisions are checked here, and getDivisionSerialID runs LookUpUser_
    // itself.
    if (!jobcore_jobs::SearchRows(Table_(), {{"division.HeaderID", lastHeader}}).empty()) {
        const std::string serial = getDivisionSerialID(lastHeader);
        // An administrator without a division of the chosen department has nothing to receive.
        if (serial.empty()) refuse(kOtherDepartmentMessage, EL_WARNING);
        part.details = jobcore_jobs::SearchRows(
            Table_(), {{"detail.HeaderID", lastHeader}, {"detail.DivisionSerialID", serial}});
        return part;
    }

    const SignedInUser user = LookUpUser_();
    std::vector<const FoundRow*> receiving;
    for (const FoundRow& header : headers) {
        // An empty receiving group never matches, so a user with no group row takes no header on
        // this test.
        if (!user.receivingGroup.empty() && header["header.GroupID"] == user.receivingGroup) {
            receiving.push_back(&header);
        }
    }
    if (receiving.empty()) {
        if (!user.administrator || user.chosen) refuse(kOtherDepartmentMessage, EL_WARNING);
        // Only an administrator who chose no department reaches this fallback, and it receives the
        // last header.
        receiving.push_back(&headers.back());
    }
    for (const FoundRow* header : receiving) {
        std::vector<FoundRow> details = jobcore_jobs::HeaderDetails(Table_(), (*header)["header.ObjectID"]);
        std::move(details.begin(), details.end(), std::back_inserter(part.details));
    }
    return part;
}

// Checks every selected detail before changing anything. Cancelled details are skipped, any detail
// that is not printed refuses the whole receipt, and a receipt with nothing left is refused too.
// The remaining details and all header IDs then go out as one transaction, and its answer is read
// back. For example, with statuses printed, cancelled and printed, two details are sent and both
// must read back as received.
void CReceiptController::Update(std::string_view jobNumber) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CReceiptController::Update() : 出図番号=" << jobNumber;
    DepartmentPart part = DepartmentPart_(jobNumber);

    std::vector<std::string> receiving;
    for (const FoundRow& detail : part.details) {
        const std::string status = detail["detail.Status"];
        DIZIZ_SYSLOG(EL_DEBUG) << "detail.ObjectID=" << detail["detail.ObjectID"] << " ステータス : "
                               << jobcore_jobs::DetailStatusText(status);
        // Statuses are compared as the decimal text that std::to_string gives for each constant.
        if (status == std::to_string(jobcore_jobs::detail_status::kCancelled)) continue;
        if (status != std::to_string(kPrintedDetailStatus)) refuse(notPrintedMessage(jobNumber), EL_WARNING);
        receiving.push_back(detail["detail.ObjectID"]);
    }
    if (receiving.empty()) refuse(notPrintedMessage(jobNumber), EL_WARNING);

    const std::unique_ptr<GfxNode> batch = jobcore_jobs::ReceiptBatch(receiving, part.jobHeaderIds);
    CRequest* request = getRequest();
    if (request == nullptr) refuse("リクエスト用クラスの取得に失敗しました。", EL_ERROR);
    const jobcore_registration::BatchAnswer sent =
        jobcore_registration::SendBatch(*request, jobcore_registration::BatchKind::Transaction, *batch);
    if (!sent.answer) {
        DIZIZ_SYSLOG(EL_ERROR) << "CReceiptController::Update() : " << sent.failure;
        // The message names only the first detail of the batch.
        refuse(updateFailedMessage("detail", receiving.front()), EL_ERROR);
    }

    const ReadBack after = readBack(*sent.answer);
    const std::string received = std::to_string(kReceivedDetailStatus);
    for (const std::string& id : receiving) {
        const auto found = after.detailStatus.find(id);
        if (found == after.detailStatus.end() || found->second != received) {
            refuse(updateFailedMessage("detail", id), EL_ERROR);
        }
    }
    for (const std::string& id : receiving) {
        DIZIZ_SYSLOG(EL_INFO) << "受領済み  出図番号: " << jobNumber << " [ detail.ObjectID = " << id << " ]";
    }

    const std::string cancelled = std::to_string(jobcore_jobs::detail_status::kCancelled);
    // This test uses every detail status the batch answer returned, not only this department's
    // details. If any of them is neither received nor cancelled, the job stays open and the header
    // check is skipped.
    const bool departmentsLeft = std::any_of(after.detailStatus.begin(), after.detailStatus.end(), [&](const auto& row) {
        return row.second != received && row.second != cancelled;
    });
    if (departmentsLeft) {
        DIZIZ_SYSLOG(EL_INFO) << kDepartmentsLeftMessage;
        return;
    }
    // Reached only when no detail is left open. Each of the job's headers must then read back with
    // the received order status.
    for (const std::string& id : part.jobHeaderIds) {
        const auto found = after.headerOrderStatus.find(id);
        if (found == after.headerOrderStatus.end() || found->second != std::to_string(kReceivedOrderStatus)) {
            refuse(updateFailedMessage("header", id), EL_ERROR);
        }
        DIZIZ_SYSLOG(EL_INFO) << "受領済み  出図番号: " << jobNumber << " [ header.ObjectID = " << id << " ]";
    }
}

// Takes the table from the column's prefix and updates one row. Any GfxExceptionBase from the
// builder is logged and turned into false, so callers only see whether the update succeeded.
bool CReceiptController::ChangeStatus(std::string_view column, std::string_view objectId, std::string_view value) {
    const std::string table = getTableName(column);
    DIZIZ_SYSLOG(EL_DEBUG) << "CReceiptController::ChangeStatus() : " << table << ".ObjectID=" << objectId;
    try {
        DIzizTable& builder = Table_();
        // Clearing drops pairs left over from an earlier update. The ObjectID pair has to come
        // first because RecordElement_ refuses a record that does not start with it.
        builder.ClearUpdateArg();
        builder.SetUpdateArg(table + ".ObjectID", objectId);
        builder.SetUpdateArg(column, value);
        builder.Update();
        return true;
    } catch (const GfxExceptionBase& caught) {
        DIZIZ_SYSLOG(EL_ERROR) << "CReceiptController::ChangeStatus() : " << caught.getErrorMessage();
        return false;
    }
}
