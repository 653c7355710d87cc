// Receipts against jobs registered on the demo server, whose details the test moves
// to 印刷完了 (3) as the spooler would: who may receive, what changes, what stays when
// anything goes wrong, and the job that becomes wholly received.

#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "dav/GfxException.h"
#include "jobcore/CReceiptController.h"

namespace jobs_test {
namespace {

using registration_test::kDesign;
using registration_test::kManufacturing;
using registration_test::kQuality;
using registration_test::RelayedRequest;
using registration_test::WireRelay;
using Strings = std::vector<std::string>;

// The status the spooler leaves after printing; a receipt turns it into 12.
constexpr int kPrinted = 3;

// The refusal text when a department's details are not all at 3. There is no space after the
// colon, unlike the missing-job message.
std::string notPrinted(const std::string& job) { return "出図番号: " + job + "の詳細データが出図済みでありません。"; }

class Receipt : public JobsFixture {
protected:
    // The job, printed throughout.
    std::string printedJob(const std::vector<Department>& departments) {
        // No department is given, so every department's details go to 3.
        const std::string job = registerJob({departments});
        setDetailStatus(job, kPrinted);
        return job;
    }

    // Update as the user; the message it was refused with, empty when it was not.
    std::string receiveAs(const std::string& loginId, const std::string& job, const std::string& department = {}) {
        // A fresh controller per call, so no receipt state carries from one call to the next.
        CReceiptController controller;
        lendSession(controller, loginId);
        // An empty department leaves the choice to the controller.
        controller.putReceivingDepartment(department);
        try {
            controller.Update(job);
            return {};
        } catch (const GfxException& error) {
            // Every refusal in these tests is expected with errno 10000, so the message alone
            // tells the cases apart.
            EXPECT_EQ(error.getErrno(), 10000);
            return error.getErrorMessage();
        }
    }

    // For example, times(2, "12") is {"12", "12"}.
    static Strings times(int count, const char* status) { return Strings(static_cast<std::size_t>(count), status); }
};

TEST_F(Receipt, AMemberReceivesTheOwnDepartmentsDetailsOnly) {
    // Each department gets two details, since the PlannedJob default is 2 drawings; user1 belongs
    // to 製造部.
    const std::string job = printedJob({kDesign, kManufacturing, kQuality});
    EXPECT_EQ(receiveAs("user1", job), "");
    EXPECT_EQ(detailStatuses(job, "製造部"), times(2, "12"));
    EXPECT_EQ(detailStatuses(job, "設計部"), times(2, "3"));
    EXPECT_EQ(detailStatuses(job, "品質保証部"), times(2, "3"));
    // All three headers stay at -1 while other departments remain unreceived.
    EXPECT_EQ(headerOrderStatuses(job), times(3, "-1"));
    // Received once, the details are no longer printed ones.
    EXPECT_EQ(receiveAs("user1", job), notPrinted(job));
}

TEST_F(Receipt, AnOutsiderIsRefusedAndNothingChanges) {
    const std::string job = printedJob({kDesign, kQuality});
    // user1 belongs to neither department of this job.
    EXPECT_EQ(receiveAs("user1", job), CReceiptController::kOtherDepartmentMessage);
    // Choosing another department is for administrators only.
    EXPECT_EQ(receiveAs("user1", job, "設計部"), CReceiptController::kOtherDepartmentMessage);
    // Four details: two departments with two drawings each.
    EXPECT_EQ(detailStatuses(job), times(4, "3"));
}

TEST_F(Receipt, AnAdministratorReceivesTheOwnTheChosenOrTheLastDepartment) {
    const std::string job = printedJob({kDesign, kManufacturing, kQuality});
    // admin belongs to 設計部, so an empty department picks that one.
    EXPECT_EQ(receiveAs("admin", job), "");
    EXPECT_EQ(detailStatuses(job, "設計部"), times(2, "12"));
    EXPECT_EQ(receiveAs("admin", job, "品質保証部"), "");
    EXPECT_EQ(detailStatuses(job, "品質保証部"), times(2, "12"));
    EXPECT_EQ(detailStatuses(job, "製造部"), times(2, "3"));
    // An unknown department is refused with its own message.
    EXPECT_EQ(receiveAs("admin", job, "経理部"), "部署 経理部 がありません。");

    // A job the administrator's own department does not receive: its last department.
    const std::string other = printedJob({kManufacturing, kQuality});
    // 品質保証部 is the last department of this job, so it is the one received.
    EXPECT_EQ(receiveAs("admin", other), "");
    EXPECT_EQ(detailStatuses(other, "品質保証部"), times(2, "12"));
    EXPECT_EQ(detailStatuses(other, "製造部"), times(2, "3"));
}

TEST_F(Receipt, TheLastDepartmentMakesTheJobWhollyReceivedCancelledDetailsAside) {
    const std::string job = printedJob({kDesign, kManufacturing, kQuality});
    // One 設計部 detail is set to 8 before any receipt.
    database->exec("update t_detail set Status = 8 where ObjectID = (select min(d.ObjectID) from t_detail d join "
                   "t_header h on h.ObjectID = d.HeaderID where h.HeaderID = '" + job + "' and h.GroupName = '設計部')");
    EXPECT_EQ(receiveAs("user1", job), "");
    // Order status stays -1 until every department is received. After the third receipt all three
    // headers read 3, while the cancelled detail keeps its 8.
    EXPECT_EQ(headerOrderStatuses(job), times(3, "-1"));
    EXPECT_EQ(receiveAs("admin", job), "");
    EXPECT_EQ(headerOrderStatuses(job), times(3, "-1"));
    EXPECT_EQ(receiveAs("quality1", job), "");
    EXPECT_EQ(headerOrderStatuses(job), times(3, "3"));
    EXPECT_EQ(detailStatuses(job, "設計部"), (Strings{"8", "12"}));
}

TEST_F(Receipt, ADetailNotPrintedYetRefusesTheWholeDepartment) {
    const std::string job = printedJob({kManufacturing});
    // Only the later detail goes to 5. One detail not at 3 refuses the whole department, so the
    // other detail stays at 3 as well.
    database->exec("update t_detail set Status = 5 where ObjectID = (select max(d.ObjectID) from t_detail d join "
                   "t_header h on h.ObjectID = d.HeaderID where h.HeaderID = '" + job + "')");
    EXPECT_EQ(receiveAs("user1", job), notPrinted(job));
    EXPECT_EQ(detailStatuses(job), (Strings{"3", "5"}));
}

TEST_F(Receipt, UnknownAndDeletedJobsAreMissing) {
    EXPECT_EQ(receiveAs("user1", "K9999"), "出図番号:K9999 がありません。");
    const std::string job = printedJob({kManufacturing});
    // A deleted header reads as missing, just like an unknown number.
    database->exec("update t_header set DeleteFlag = 1 where HeaderID = '" + job + "'");
    EXPECT_EQ(receiveAs("user1", job), "出図番号:" + job + " がありません。");
}

// The batch is the one request that changes anything: cut off, or overtaken by a
// change to one of the details, it leaves every detail as it was.
TEST_F(Receipt, ALostOrOvertakenBatchChangesNothing) {
    const std::string job = printedJob({kManufacturing});
    // The lowest detail ObjectID of the job; the failure message names it.
    const long firstDetail = database->number(
        "select min(d.ObjectID) from t_detail d join t_header h on h.ObjectID = d.HeaderID where h.HeaderID = '" + job +
        "'");
    const std::string failed = "出図ステータスの更新に失敗しました。 [ detail.ObjectID = " +
                               std::to_string(firstDetail) + " ]";

    // Only the batch request is cut while the reads before it pass, so the refusal comes from the
    // batch itself.
    relay->setRule([](std::size_t, const RelayedRequest& request) {
        return request.service == "execsqltransaction" ? WireRelay::Action::CutOff : WireRelay::Action::Forward;
    });
    EXPECT_EQ(receiveAs("user1", job), failed);
    EXPECT_EQ(detailStatuses(job), times(2, "3"));

    // Just before the batch is forwarded, the second detail changes to 5 behind the controller.
    // This takes the detail ids to be consecutive. The batch must then fail as a whole and leave
    // the first detail at 3.
    relay->setRule([&](std::size_t, const RelayedRequest& request) {
        if (request.service == "execsqltransaction") {
            database->exec("update t_detail set Status = 5 where ObjectID = " + std::to_string(firstDetail + 1));
        }
        return WireRelay::Action::Forward;
    });
    EXPECT_EQ(receiveAs("user1", job),
              "出図ステータスの更新に失敗しました。 [ detail.ObjectID = " + std::to_string(firstDetail) + " ]");
    EXPECT_EQ(detailStatuses(job), (Strings{"3", "5"}));

    // With the rule cleared and both details back at 3, the job receives normally. With a single
    // department, the header turns 3 at once.
    relay->setRule({});
    setDetailStatus(job, kPrinted);
    EXPECT_EQ(receiveAs("user1", job), "");
    EXPECT_EQ(detailStatuses(job), times(2, "12"));
    EXPECT_EQ(headerOrderStatuses(job), Strings{"3"});
}

// A job whose header carries division rows: the details of the user's division.
TEST_F(Receipt, AJobWithDivisionsIsReceivedByDivision) {
    const std::string job = printedJob({kDesign});
    // The header's ObjectID as text, used in the SQL below and by getDivisionSerialID.
    const std::string header =
        std::to_string(database->number("select ObjectID from t_header where HeaderID = '" + job + "'"));
    // Two division rows on the header: serial 1 for group 1 and serial 2 for group 2.
    database->exec("insert into t_division (OwnerID, ModifyID, ModifyTime, DeleteFlag, HeaderID, SerialID, GroupID) "
                   "values (1, 1, '2030/01/01', 0, " + header + ", 1, 1), (1, 1, '2030/01/01', 0, " + header +
                   ", 2, 2)");
    // The lowest-id detail goes to division 1 and the other to division 2.
    database->exec("update t_detail set DivisionSerialID = (case when ObjectID = (select min(ObjectID) from "
                   "t_detail where HeaderID = " + header + ") then 1 else 2 end) where HeaderID = " + header);

    CReceiptController controller;
    lendSession(controller, "user1");
    // user1 and admin are expected to get serial 2. quality1, of group 3, which has no division
    // row, gets an exception.
    EXPECT_EQ(controller.getDivisionSerialID(header), "2");
    lendSession(controller, "admin");
    EXPECT_EQ(controller.getDivisionSerialID(header), "2");  // an administrator: the last division
    lendSession(controller, "quality1");
    EXPECT_THROW(controller.getDivisionSerialID(header), GfxException);

    EXPECT_EQ(receiveAs("quality1", job), CReceiptController::kOtherDepartmentMessage);
    // user1 receives only the second detail, in division 2, so the header stays -1. admin, naming
    // 設計部, receives the rest and completes the job.
    EXPECT_EQ(receiveAs("user1", job), "");
    EXPECT_EQ(detailStatuses(job), (Strings{"3", "12"}));
    EXPECT_EQ(headerOrderStatuses(job), Strings{"-1"});
    EXPECT_EQ(receiveAs("admin", job, "設計部"), "");
    EXPECT_EQ(headerOrderStatuses(job), Strings{"3"});
}

TEST_F(Receipt, ChangeStatusSetsOneColumnOfOneRecord) {
    const std::string job = printedJob({kManufacturing});
    const std::string detail = std::to_string(database->number(
        "select min(d.ObjectID) from t_detail d join t_header h on h.ObjectID = d.HeaderID where h.HeaderID = '" +
        job + "'"));
    CReceiptController controller;
    lendSession(controller, "user1");
    // Takes a qualified column, a record id and a value. It is expected to return true on a change
    // and false for a record that does not exist.
    EXPECT_TRUE(controller.ChangeStatus("detail.Status", detail, "7"));
    EXPECT_EQ(detailStatuses(job), (Strings{"7", "3"}));
    EXPECT_FALSE(controller.ChangeStatus("detail.Status", "999999", "7"));
}

}  // namespace
}  // namespace jobs_test
