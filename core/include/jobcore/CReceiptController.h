#pragma once
// Receipts (受領): a receiving department records that it has the printed output of a
// job. Given a job number, Update finds the job, decides which of its details are the
// signed-in user's department's, marks them received, and when nothing of the whole
// job is left unreceived marks the job's headers received too.
//
// Which details are the department's:
//   - a job whose header has division rows (t_division): the details of the user's
//     division (detail.DivisionSerialID), found by getDivisionSerialID;
//   - a job as this system registers it (one header per receiving department, no
//     division rows): the details of the header whose GroupID is the user's
//     department.
//   A user who is no administrator and whose department does not receive the job is
//   refused. An administrator receives for the department named by
//   putReceivingDepartment, else for the own department when it receives the job,
//   else for the job's last department or division.
//
// Steps of Update:
//   1. the job's live headers (none: "出図番号:%s がありません。");
//   2. the department's details; every one that is not cancelled must be printed
//      (3), else "出図番号: %sの詳細データが出図済みでありません。" and nothing changes;
//   3. one transaction marks all of them received (12), or none when any of them
//      changed meanwhile, and marks every header of the job received (OrderStatus 3)
//      when no live detail of the job is left unreceived (cancelled ones aside);
//   4. the statuses are read back: details not received raise "出図ステータスの更新に
//      失敗しました。 [ detail.ObjectID = %s ]"; a job with departments still to
//      receive logs "受領済みでない部署があります。".
// Received is 12, not 4: the server's spooler and the client read 4 as 変換完了 (a
// detail converted and about to be printed), so a received detail at 4 would be
// printed again.
//
// Every refusal and failure leaves Update as a GfxException carrying one of the texts
// above (or the server's, for a failed search).

#include <optional>
#include <string>
#include <string_view>

#include "jobcore/CBaseController.h"
#include "jobcore/DIzizTable.h"
#include "jobcore/Export.h"

class JOBCORE_EXPORT CReceiptController : public CBaseController {
public:
    static constexpr int kPrintedDetailStatus = 3;
    static constexpr int kReceivedDetailStatus = 12;
    static constexpr int kReceivedOrderStatus = 3;

    static constexpr const char* kOtherDepartmentMessage =
        "所属が異なるために指定された出図番号の受領処理はできません。";
    static constexpr const char* kDepartmentsLeftMessage = "受領済みでない部署があります。";

    CReceiptController();
    ~CReceiptController() override;

    void Update(std::string_view jobNumber);
    // Sets one status column ("detail.Status") of the record with the object ID
    // through the query builder; false (and the reason in the system log) when the
    // server refused or could not be reached.
    bool ChangeStatus(std::string_view column, std::string_view objectId, std::string_view value);
    // The serial ID of the signed-in user's division of the header (an administrator:
    // of the receiving department chosen, else of the header's last division); empty
    // for an administrator without one. A user who is no administrator and has no
    // division there is refused.
    std::string getDivisionSerialID(std::string_view headerObjectId);

    // For administrators: receive for this department (its t_group.GroupID, the name
    // people know it by) instead of their own. Empty: the own department.
    void putReceivingDepartment(std::string_view departmentGroupId);

private:
    struct SignedInUser;
    struct DepartmentPart;

    DIzizTable& Table_();
    SignedInUser LookUpUser_();
    DepartmentPart DepartmentPart_(std::string_view jobNumber);

    DIzizTable m_table;
    std::string m_receivingDepartment;
};
