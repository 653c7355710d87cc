// Preparing a registration: the setters and their failure texts, the plot matrix, the
// message lists, and the checks a run makes before it writes anything.

#include <gtest/gtest.h>

#include <functional>

#include "support/RegistrationTestSupport.h"
#include "jobcore/CRequest.h"
#include "support/ClientHome.h"
#include "support/DemoServer.h"
#include "support/Loopback.h"

namespace registration_test {
namespace {

// On a fresh controller each setter returns 0 and leaves the error text empty; a null returns 1
// and sets a text naming that parameter.
TEST(SignControllerSetters, NullTextsFailWithTheArgumentsName) {
    struct Case {
        std::function<int(CSignController&, const char*)> set;
        const char* failure;
    };
    const std::vector<Case> cases{
        {[](CSignController& c, const char* t) { return c.SetUserObjectID(t); },
         "パラメータエラー [pszUserObjectID == NULL]"},
        {[](CSignController& c, const char* t) { return c.SetUserName(t); }, "パラメータエラー [pszUserName == NULL]"},
        {[](CSignController& c, const char* t) { return c.SetUserGroupObjectID(t); },
         "パラメータエラー [pszUserGroupObjectID == NULL]"},
        {[](CSignController& c, const char* t) { return c.SetUserGroupName(t); },
         "パラメータエラー [pszUserGroupName == NULL]"},
        {[](CSignController& c, const char* t) { return c.SetPrintType(t, 3); },
         "パラメータエラー [pszPrintTypeName == NULL]"},
    };
    // Each case gets a new controller, so no earlier failure's text can carry over.
    for (const Case& c : cases) {
        CSignController controller;
        EXPECT_EQ(c.set(controller, "value"), 0);
        EXPECT_STREQ(controller.GetErrMsg(), "");
        EXPECT_EQ(c.set(controller, nullptr), 1);
        EXPECT_STREQ(controller.GetErrMsg(), c.failure);
    }
}

// A counter of 0 is rejected with 1, and both the stored name and counter keep the values from the
// earlier call, so a failed call changes neither.
TEST(SignControllerSetters, ACounterBelowOneKeepsTheStoredPlotKind) {
    CSignController controller;
    ASSERT_EQ(controller.SetPrintType("K", 12), 0);
    EXPECT_EQ(controller.SetPrintType("TEST", 0), 1);
    EXPECT_STREQ(controller.GetErrMsg(), "パラメータエラー [nPrintTypeCounter <= 0]");
    EXPECT_EQ(controller.GetPrintTypeName(), "K");
    EXPECT_EQ(controller.GetPrintTypeCounter(), 12);
}

TEST(SignControllerSetters, FtpIntervalMustBeAboveZero) {
    CSignController controller;
    // The interval starts at 300; 0 and -5 both fail with the same text, and the transfer count
    // keeps its default of 50.
    EXPECT_EQ(controller.GetFtpInterval(), 300);
    for (const long bad : {0L, -5L}) {
        EXPECT_EQ(controller.SetFtpInterval(bad), 1);
        EXPECT_STREQ(controller.GetErrMsg(), "FTP実行時のインターバル値が不正です。");
    }
    EXPECT_EQ(controller.SetFtpInterval(20), 0);
    EXPECT_EQ(controller.GetFtpInterval(), 20);
    EXPECT_EQ(controller.GetFileTransferNum(), 50);
}

// The lists are checked in argument order and the first null one is named, so the second case
// reports the original department although the drawing list is null too; after any failure no
// matrix is stored.
TEST(SignControllerMatrix, NullListsAreReportedInArgumentOrder) {
    const auto node = [](const char* name) { return std::make_unique<GfxNodeEx>(GfxNode::kElement, name); };
    struct Case {
        bool distribution;
        bool original;
        bool drawings;
        const char* failure;
    };
    for (const Case& c : {Case{false, false, false, "DistributionListノードの取得に失敗しました。"},
                          Case{true, false, false, "OriginalDepartmentノードの取得に失敗しました。"},
                          Case{true, true, false, "DrawingListノードの取得に失敗しました。"}}) {
        CSignController controller;
        EXPECT_EQ(controller.SetMatrixXml(c.distribution ? node("DistributionList") : nullptr,
                                          c.original ? node("OriginalDepartment") : nullptr,
                                          c.drawings ? node("DrawingList") : nullptr),
                  1);
        EXPECT_STREQ(controller.GetErrMsg(), c.failure);
        EXPECT_EQ(controller.GetMatrixXml(), nullptr);
    }

    CSignController controller;
    ASSERT_EQ(controller.SetMatrixXml(node("DistributionList"), node("OriginalDepartment"), node("DrawingList")), 0);
    // On success the matrix holds a single "Root" as child 0, with the three lists below it in
    // argument order.
    const GfxNode* root = controller.GetMatrixXml()->getChild(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Root");
    ASSERT_EQ(root->getChildSize(), 3);
    EXPECT_EQ(root->getChild(0)->getName(), "DistributionList");
    EXPECT_EQ(root->getChild(1)->getName(), "OriginalDepartment");
    EXPECT_EQ(root->getChild(2)->getName(), "DrawingList");
}

TEST(SignControllerMessages, ListsAnswerNullOutsideTheirEntries) {
    CSignController controller;
    // -1 is below any entry, and on a fresh controller 0 and 1 are past the end of both empty
    // lists.
    for (const int index : {-1, 0, 1}) {
        EXPECT_EQ(controller.GetErrorMessageFromEntryPlotDataToDB(index), nullptr);
        EXPECT_EQ(controller.GetWarningMessageFromEntryPlotDataToDB(index), nullptr);
    }
}

// What a run checks before it writes: each failure sets the text, lists nothing, tells
// the observer nothing and leaves the database as it was.
class RunPreconditions : public ::testing::Test {
protected:
    // These tests talk to the server without a relay.
    void SetUp() override {
        ASSERT_NO_THROW(server = &tarnwick_test::DemoServer::shared());
        session = std::make_unique<DemoSession>(server->port(), "user1", "pass1");
        database = std::make_unique<DatabaseView>(server->dataFolder());
    }

    // A controller ready to run but for what `spoil` takes away.
    int runSpoiled(const std::function<void(CSignController&, std::string*&)>& spoil, CSignController& controller,
                   RecordingObserver& observer, std::string& jobNumber) {
        // The setters' results are ignored: every field a run needs is filled, with empty lists,
        // and spoil then takes one piece away.
        controller.putRequest(&session->request());
        controller.SetUserObjectID(session->userObjectId().c_str());
        controller.SetUserName(session->userName().c_str());
        controller.SetUserGroupObjectID(session->groupObjectId().c_str());
        controller.SetUserGroupName(session->groupName().c_str());
        controller.SetPrintType("K", 1);
        controller.SetMatrixXml(std::make_unique<GfxNodeEx>(GfxNode::kElement, "DistributionList"),
                                std::make_unique<GfxNodeEx>(GfxNode::kElement, "OriginalDepartment"),
                                std::make_unique<GfxNodeEx>(GfxNode::kElement, "DrawingList"));
        // The buffer pointer is passed by reference, so a case can null it before the run.
        std::string* buffer = &jobNumber;
        spoil(controller, buffer);
        return controller.EntryPlotDataToDB(nullptr, buffer, &observer);
    }

    tarnwick_test::DemoServer* server = nullptr;
    std::unique_ptr<DemoSession> session;
    std::unique_ptr<DatabaseView> database;
};

TEST_F(RunPreconditions, EachFailureIsToldByTheErrorTextAlone) {
    const DrawingFiles files(1, 10);
    // Each spoiler builds a one-department matrix and renames its three top nodes; SetMatrixXml
    // checks only for nulls, so a wrong name is first seen by the run.
    const auto withMatrix = [&](const std::vector<std::string>& names) {
        return [&files, names](CSignController& controller, std::string*&) {
            PlotMatrix matrix = buildMatrix({kDesign}, files.drawings());
            matrix.distributionList->setName(names[0]);
            matrix.originalDepartment->setName(names[1]);
            matrix.drawingList->setName(names[2]);
            controller.SetMatrixXml(std::move(matrix.distributionList), std::move(matrix.originalDepartment),
                                    std::move(matrix.drawingList));
        };
    };
    // A request pointed at a port taken from freeLoopbackPort, with GUI mode off.
    CRequest unreachable;
    unreachable.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
    unreachable.putGUImode(false);

    struct Case {
        std::function<void(CSignController&, std::string*&)> spoil;
        const char* failure;
    };
    const std::vector<Case> cases{
        {[](CSignController&, std::string*& buffer) { buffer = nullptr; },
         "出図に失敗しました。[パラメータ不正 pszPrintTypeID == NULL]"},
        {[](CSignController& c, std::string*&) { c.putRequest(nullptr); }, "出図に失敗しました。[リクエスト用クラス取得失敗]"},
        {[&](CSignController& c, std::string*&) { c.putRequest(&unreachable); },
         "出図に失敗しました。[テンポラリフォルダ取得失敗]"},
        {withMatrix({"Departments", "OriginalDepartment", "DrawingList"}), "出図に失敗しました。[部署変更情報ノード取得失敗]"},
        {withMatrix({"DistributionList", "Defaults", "DrawingList"}), "出図に失敗しました。[部署情報ノード取得失敗]"},
        {withMatrix({"DistributionList", "OriginalDepartment", "Drawings"}),
         "出図に失敗しました。[ファイル詳細情報ノード取得失敗]"},
    };
    // The tables are read once before all cases and compared once after, so any row written by a
    // failing run would show.
    const TableRows before = tableRows(*database);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        CSignController controller;
        RecordingObserver observer;
        std::string jobNumber;
        EXPECT_EQ(runSpoiled(c.spoil, controller, observer, jobNumber), 1);
        EXPECT_STREQ(controller.GetErrMsg(), c.failure);
        EXPECT_EQ(controller.GetErrorMessageFromEntryPlotDataToDB(0), nullptr);
        EXPECT_TRUE(observer.events.empty());
        EXPECT_TRUE(jobNumber.empty());
    }
    EXPECT_EQ(tableRows(*database), before);

    // A controller with only a request first fails on the missing kind name; once a kind is set,
    // it fails on the missing matrix.
    CSignController unnamed;
    unnamed.putRequest(&session->request());
    std::string jobNumber;
    EXPECT_EQ(unnamed.EntryPlotDataToDB(nullptr, &jobNumber, nullptr), 1);
    EXPECT_STREQ(unnamed.GetErrMsg(), "出図に失敗しました。[出図種別名取得失敗]");
    unnamed.SetPrintType("K", 1);
    EXPECT_EQ(unnamed.EntryPlotDataToDB(nullptr, &jobNumber, nullptr), 1);
    EXPECT_STREQ(unnamed.GetErrMsg(), "出図に失敗しました。[出図マトリクス情報ノード取得失敗]");
}

TEST_F(RunPreconditions, AnEmptyMatrixRegistersNothingAndSucceeds) {
    const DrawingFiles files(2, 10);
    const std::vector<std::function<void(CSignController&, std::string*&)>> emptied{
        [](CSignController&, std::string*&) {},  // no departments and no drawings
        [&](CSignController& controller, std::string*&) {
            // One department and no drawings.
            PlotMatrix matrix = buildMatrix({kDesign}, {});
            controller.SetMatrixXml(std::move(matrix.distributionList), std::move(matrix.originalDepartment),
                                    std::move(matrix.drawingList));
        },
    };
    const TableRows before = tableRows(*database);
    for (const auto& spoil : emptied) {
        CSignController controller;
        RecordingObserver observer;
        // The preset text shows that a run with nothing to register leaves the job number buffer
        // as it was.
        std::string jobNumber = "untouched";
        EXPECT_EQ(runSpoiled(spoil, controller, observer, jobNumber), 0);
        EXPECT_EQ(jobNumber, "untouched");
        EXPECT_TRUE(observer.events.empty());
        EXPECT_EQ(observer.pumps, 0);
    }
    EXPECT_EQ(tableRows(*database), before);
}

}  // namespace
}  // namespace registration_test
