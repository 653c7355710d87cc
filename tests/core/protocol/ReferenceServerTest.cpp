// The table operations against the real tarnwickd with its demo data, started on
// 127.0.0.1 in a temporary folder for this program and stopped at its end.

#include <gtest/gtest.h>

#include <memory>

#include "support/DemoServer.h"
#include "ProtocolTestSupport.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CPasswd.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"

namespace twtest {
namespace {

// Encodes the password through CPasswd before login; if encoding fails, the result is an empty
// string.
std::string encoded(const char* password) {
    const char* cursor = password;
    const CPasswdText text = CPasswd::encode(cursor);
    return text ? text.get() : std::string();
}

// Each test gets its own CRequest signed in as admin to the shared demo server. TearDown logs out
// only while a login is still recorded.
class ReferenceServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary home must be in place before the first connect.
        useProtocolTestHome();
        // port is assigned inside the assertion, so a shared server that fails to start ends SetUp
        // before any connect.
        ASSERT_NO_THROW(port = tarnwick_test::DemoServer::shared().port());
        request.connect("127.0.0.1", port);
        request.putGUImode(false);
        auto answer = request.login("admin", encoded("admin"), "tyk:0473");
        ASSERT_NE(answer, nullptr);
        ASSERT_EQ(answer->getChild("wps/answer")->getAttrOr("success"), "true") << answer->getXml();
    }
    void TearDown() override {
        if (request.getLogin() != 0) request.logout();
    }

    // Returns the ObjectID of the live group with that name, or -1 when nothing matches or the
    // value is empty.
    long groupObjectId(const std::string& name) {
        const auto id = request.item_getval("group", "DeleteFlag=0 AND Name='" + name + "'", "ObjectID");
        return id && !id->empty() ? std::stol(*id) : -1;
    }

    int port = 0;
    CRequest request;
};

TEST_F(ReferenceServer, SignInTakesTheEncodedPasswordAndRefusesAWrongOne) {
    CRequest other;
    other.connect("127.0.0.1", port);
    auto good = other.login("user1", encoded("pass1"), "tyk:0473");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getChild("wps/answer")->getAttrOr("success"), "true");
    EXPECT_TRUE(other.getSessionId().has_value());
    EXPECT_NE(other.logout(), nullptr);

    auto bad = other.login("user1", encoded("wrong"), "tyk:0473");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getChild("wps/answer")->getAttrOr("success"), "false");
    // Clears the login flag after the refused attempt; the first session was already logged out.
    other.putLogin(0);
}

TEST_F(ReferenceServer, GetvalGivesEmptyOnNoMatchAndTheValueOtherwise) {
    // No match gives an empty string, not nullopt.
    EXPECT_EQ(request.item_getval("printer", std::string("DeleteFlag=0 AND PrinterID='NO-SUCH'"), "ObjectID"),
              std::string());
    const auto id = request.item_getval("printer", std::string("DeleteFlag=0 AND PrinterID='PLOTTER-A'"), "ObjectID");
    ASSERT_TRUE(id.has_value());
    EXPECT_FALSE(id->empty());
}

TEST_F(ReferenceServer, Delete2OnNoMatchDeletesNothing) {
    const auto before = request.item_count("printer", std::string("DeleteFlag=0"));
    // item_delete2 returns 0 when nothing matched, and the live printer count, compared as answer
    // text, stays the same.
    EXPECT_EQ(request.item_delete2("printer", std::string("DeleteFlag=0 AND PrinterID='NO-SUCH'"), 1), 0);
    const auto after = request.item_count("printer", std::string("DeleteFlag=0"));
    EXPECT_EQ(before->getChild("wps/answer")->getText(), after->getChild("wps/answer")->getText());
}

TEST_F(ReferenceServer, UniqueCheckAsksOnlyWhenTheFieldIsThere) {
    MessageBoxRecorder boxes;
    auto record = std::make_unique<GfxNodeEx>(GfxNode::kElement, "board");
    record->setAttr("name", "printer");
    GfxNode* object = record->spawn("object");
    object->setAttr("id", "");
    GfxNode* field = object->spawn("field", "PLOTTER-A");
    field->setAttr("name", "PrinterID");
    // A field the record does not carry gives 1. The existing PrinterID gives 0 and raises the one
    // recorded box, and a new value gives 1 again.
    EXPECT_EQ(request.unique_check(*record, "ShortName"), 1);
    EXPECT_EQ(request.unique_check(*record, "PrinterID"), 0);
    field->setText("PLOTTER-Z");
    EXPECT_EQ(request.unique_check(*record, "PrinterID"), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"この名称は既に登録されています。"});
}

TEST_F(ReferenceServer, DepartmentPrintersFollowThePrintOrderAndSkipEmptySlots) {
    const long quality = groupObjectId("品質保証部");
    const long manufacturing = groupObjectId("製造部");
    ASSERT_GT(quality, 0);
    ASSERT_GT(manufacturing, 0);
    auto batch = std::make_unique<GfxNodeEx>(GfxNode::kElement);
    // Adds a group-printer row with PrinterID -1 at print order 2 for the quality department, so
    // the lookup below meets an empty slot.
    batch->spawn("SqlList")->spawn("Sql")->setAttr(
        "value", "insert into m_group_printer (OwnerID,ModifyID,ModifyTime,DeleteFlag,GroupID,PrinterID,PrintOrder) "
                 "values(1, 1, getDate(), 0, " + std::to_string(quality) + ", -1, 2)");
    ASSERT_NE(request.execsqlTransaction(std::move(batch)), nullptr);

    GfxNodeEx departments(GfxNode::kElement, "Group");
    GfxNode* ids = departments.spawn("ObjectIDList");
    // The departments are asked for in this order: manufacturing, then quality.
    ids->spawn("ObjectID")->setAttr("value", static_cast<long long>(manufacturing));
    ids->spawn("ObjectID")->setAttr("value", static_cast<long long>(quality));
    auto result = request.getPrinterInfoFromGroupObjectID(&departments);
    ASSERT_NE(result, nullptr);
    const GfxNode* printers = result->getChild("Result");
    ASSERT_NE(printers, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < printers->getChildSize(); ++i) names.push_back(printers->getChild(i)->getAttrOr("PrinterID"));
    // Manufacturing yields A then B, quality yields B, and the -1 slot yields nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"PLOTTER-A", "PLOTTER-B", "PLOTTER-B"}));
}

TEST_F(ReferenceServer, EmptyBatchIsSentAndJudged) {
    // An element without a SqlList is still sent and judged successful.
    auto answer = request.execsql(std::make_unique<GfxNodeEx>(GfxNode::kElement));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->getChild("wps/answer")->getAttrOr("success"), "true");
}

TEST_F(ReferenceServer, PrintTypeCounterOfTheDemoKind) {
    auto answer = request.getPrintTypeCounter("K");
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(answer->getChild("wps/answer/PrintType"), nullptr) << answer->getXml();
}

TEST_F(ReferenceServer, CooperationModeAndPrinterCataloguesComeBack) {
    auto coope = request.GetServerXMLData("SystemCoope");
    ASSERT_NE(coope, nullptr);
    const GfxNode* part = coope->getChild("wps/answer/SystemCoope");
    ASSERT_NE(part, nullptr) << coope->getXml();
    // The demo configuration's cooperation name is OTHER.
    EXPECT_EQ(part->getAttrOr("CoopName"), "OTHER");

    // The printer catalogues come through a separate CRequest2 connection that never logs in.
    CRequest2 management;
    management.connect("127.0.0.1", port);
    management.putGUImode(false);
    auto printers = management.getPrinterList();
    ASSERT_NE(printers, nullptr);
    const GfxNode* model = printers->getChild("wps/answer/PrinterList/Printer");
    ASSERT_NE(model, nullptr) << printers->getXml();
    // The first model's Name is passed on to fetch its after-processing list.
    auto afterProc = management.getPrinterAfterProcList(model->getAttrOr("Name"));
    ASSERT_NE(afterProc, nullptr);
    EXPECT_NE(afterProc->getChild("wps/answer/PrinterAfterProcList"), nullptr) << afterProc->getXml();
}

}  // namespace
}  // namespace twtest
