// Record services, composite operations and SQL batches of CRequest, seen from the
// server's side: what is sent, how many exchanges, and what comes back.

#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "support/Loopback.h"

namespace twtest {
namespace {

// Builds a board named "user" holding one object with two field children told apart by their name
// attribute: UserName set to the given text and Role set to "1". unique_check and the checked
// add/edit look the field up by that name, so asking about any other name (LoginName) finds no
// field.
std::unique_ptr<GfxNode> userRecord(const std::string& name) {
    auto board = std::make_unique<GfxNodeEx>(GfxNode::kElement, "board");
    board->setAttr("name", "user");
    GfxNode* object = board->spawn("object");
    object->setAttr("id", "");
    object->spawn("field", name)->setAttr("name", "UserName");
    object->spawn("field", "1")->setAttr("name", "Role");
    return board;
}

// Nothing is enqueued, so both calls get the default success answer and the test looks only at
// what was sent. Request 0 is the item_list with no filter and request 1 is the item_count with
// one.
TEST_F(ScriptedRequestTest, BoardCarriesTheFilterOnlyWhenOneIsGiven) {
    request.item_list("t_header", std::nullopt);
    request.item_count("t_header", std::string("DeleteFlag=0"));
    const GfxNode* unfiltered = server.request(0).request()->getChild("param-list/board");
    const GfxNode* filtered = server.request(1).request()->getChild("param-list/board");
    ASSERT_NE(unfiltered, nullptr);
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(unfiltered->getAttrOr("name"), "t_header");
    // Going through the pointer form checks that the filter attribute is absent altogether when
    // the filter is nullopt.
    EXPECT_EQ(unfiltered->getAttr("filter"), nullptr);
    EXPECT_EQ(filtered->getAttrOr("filter"), "DeleteFlag=0");
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_list", "item_count"}));
}

// The last argument picks the service: 0 sends item_delete and 1 sends item_real_delete. The
// number goes out as the object's id text, so 13 becomes "13".
TEST_F(ScriptedRequestTest, DeleteChoosesTheServiceByRealDelete) {
    request.item_delete("t_header", 12, 0);
    request.item_delete("t_header", 13, 1);
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_delete", "item_real_delete"}));
    EXPECT_EQ(server.request(1).request()->getChild("param-list/board/object")->getAttrOr("id"), "13");
}

// ---- item_getval ----

TEST_F(ScriptedRequestTest, GetvalOnNoMatchIsEmptyNotNull) {
    // An answer without record children counts as no match. item_getval then gives an empty string
    // rather than nullopt, after a single exchange.
    server.enqueue(successReply());
    EXPECT_EQ(request.item_getval("printer", std::string("PrinterID='X'"), "ObjectID"), std::string());
    EXPECT_EQ(server.requestCount(), 1u);
}

// The first listed record already carries PrinterName, so its value is returned from the listing
// and no item_get follows.
TEST_F(ScriptedRequestTest, GetvalReadsTheListedRowWhenItCarriesTheField) {
    server.enqueue(successReply("<record ObjectID=\"8\" PrinterName=\"PLOTTER-A\"/><record ObjectID=\"9\"/>"));
    EXPECT_EQ(request.item_getval("printer", std::nullopt, "PrinterName"), "PLOTTER-A");
    EXPECT_EQ(server.services(), std::vector<std::string>{"item_list"});
}

// Four replies serve two calls, each a listing whose record lacks the field and then an item_get
// for ObjectID 8. The escaped "A&amp;B" comes back as "A&B". A field missing even from the full
// record gives nullopt, unlike the empty string returned when there is no match.
TEST_F(ScriptedRequestTest, GetvalFetchesTheFullRecordOtherwise) {
    server.enqueue(successReply("<record ObjectID=\"8\"/>"));
    server.enqueue(successReply("<record ObjectID=\"8\" Memo=\"A&amp;B\"/>"));
    server.enqueue(successReply("<record ObjectID=\"8\"/>"));
    server.enqueue(successReply("<record ObjectID=\"8\"/>"));
    EXPECT_EQ(request.item_getval("printer", std::nullopt, "Memo"), "A&B");
    EXPECT_EQ(server.request(1).request()->getChild("param-list/board/object")->getAttrOr("id"), "8");
    EXPECT_EQ(request.item_getval("printer", std::nullopt, "Missing"), std::nullopt);
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_list", "item_get", "item_list", "item_get"}));
}

// No listed record gives nullptr after one exchange. Otherwise an item_get follows for the listed
// row: the id "0031" is sent as "31", so the id is converted to a number before it goes out.
// Request 2 is that get, after the two listings.
TEST_F(ScriptedRequestTest, ListgetIsNullOnNoMatchAndTheFullRecordOtherwise) {
    server.enqueue(successReply());
    EXPECT_EQ(request.item_listget("user", std::nullopt), nullptr);
    server.enqueue(successReply("<record ObjectID=\"0031\"/>"));
    server.enqueue(successReply("<record ObjectID=\"31\" UserName=\"user1\"/>"));
    auto full = request.item_listget("user", std::nullopt);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(server.request(2).request()->getChild("param-list/board/object")->getAttrOr("id"), "31");
}

// ---- item_delete2 ----

TEST_F(ScriptedRequestTest, Delete2OnNoMatchSendsNoDelete) {
    // With no listed row, the result is 0 and no delete request follows the listing.
    server.enqueue(successReply());
    EXPECT_EQ(request.item_delete2("t_file", std::string("HeaderID=1"), 1), 0);
    EXPECT_EQ(server.services(), std::vector<std::string>{"item_list"});
}

// Each listed row gets its own delete exchange in listing order, with 1 selecting
// item_real_delete. The result is the number of rows deleted; request 2 is the second delete, for
// id 6.
TEST_F(ScriptedRequestTest, Delete2DeletesEveryListedRow) {
    server.enqueue(successReply("<record ObjectID=\"4\"/><record ObjectID=\"6\"/>"));
    EXPECT_EQ(request.item_delete2("t_file", std::string("HeaderID=1"), 1), 2);
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_list", "item_real_delete", "item_real_delete"}));
    EXPECT_EQ(server.request(2).request()->getChild("param-list/board/object")->getAttrOr("id"), "6");
}

// The first delete fails, so the call returns -1 with one box and never sends the delete for row
// 6.
TEST_F(ScriptedRequestTest, Delete2ReportsAFailedStepOnceAndReturns) {
    server.enqueue(successReply("<record ObjectID=\"4\"/><record ObjectID=\"6\"/>"));
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    EXPECT_EQ(request.item_delete2("t_file", std::nullopt, 0), -1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"レコードの削除に失敗しました。"});
    EXPECT_EQ(server.requestCount(), 2u);  // stops at the failed delete
}

// A lost connection at the listing step is reported as item_list reports it
// (the flag, and in GUI mode its box), then as item_delete2's own failure; a
// later logout then shows nothing more.
TEST(RequestDelete2, LostConnectionReportsLikeTheListingThenAsItsOwnFailure) {
    // Both modes use the same port from freeLoopbackPort, each with a fresh ClosedPortSession. The
    // session's own recorder is what the box checks read.
    const int port = tarnwick_test::freeLoopbackPort();
    for (const bool gui : {true, false}) {
        ClosedPortSession session(port, gui);
        CRequest& request = session.request;
        const MessageBoxRecorder& boxes = session.boxes;
        EXPECT_EQ(request.item_delete2("t_file", std::string("HeaderID=1"), 1), -1);
        EXPECT_EQ(request.getCommunicationFailure(), 1);
        // In GUI mode two boxes are expected in order: first the one item_list shows for the
        // connection, then item_delete2's own. Outside GUI mode none is shown, though the flag is
        // still raised.
        const std::vector<std::string> expected =
            gui ? std::vector<std::string>{"サーバーとの接続に失敗しました。データを保存して終了してください。",
                                           "一覧の取得に失敗しました。"}
                : std::vector<std::string>{};
        EXPECT_EQ(boxes.texts(), expected) << (gui ? "GUI mode" : "no GUI");

        // After putLogin(1), logout is expected to throw GfxException and leave the recorded boxes
        // exactly as they were.
        request.putLogin(1);
        EXPECT_THROW(request.logout(), GfxException);
        EXPECT_EQ(boxes.texts(), expected) << "logout must not report the lost connection again";
    }
}

// ---- unique_check and the checked add/edit ----

TEST_F(ScriptedRequestTest, UniqueCheckWithoutTheFieldAsksNothing) {
    // The record has no LoginName field, so the check passes (1) without any request.
    EXPECT_EQ(request.unique_check(*userRecord("user9"), "LoginName"), 1);
    EXPECT_EQ(server.requestCount(), 0u);
}

// The answer's child text "0" is the count. The filter joins DeleteFlag=0 with the field, quoting
// the value and doubling its quote, so O'Neil becomes 'O''Neil' and stays one SQL literal.
TEST_F(ScriptedRequestTest, UniqueCheckCountsUndeletedRowsWithTheValueQuoted) {
    server.enqueue(answerReply("success=\"true\"", "0"));
    EXPECT_EQ(request.unique_check(*userRecord("O'Neil"), "UserName"), 1);
    const GfxNode* board = onlyRequest().getChild("param-list/board");
    EXPECT_EQ(server.request(0).service(), "item_count");
    EXPECT_EQ(board->getAttrOr("name"), "user");
    EXPECT_EQ(board->getAttrOr("filter"), "DeleteFlag=0 AND UserName='O''Neil'");
    EXPECT_TRUE(boxes.texts().empty());
}

// A count of 2 fails the check (0) and shows its box even with GUI mode switched off.
TEST_F(ScriptedRequestTest, UniqueCheckFailsOnAnyMatchWithABoxEvenOutsideGuiMode) {
    request.putGUImode(false);
    server.enqueue(answerReply("success=\"true\"", "2"));
    EXPECT_EQ(request.unique_check(*userRecord("user1"), "UserName"), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"この名称は既に登録されています。"});
}

// A bare CRequest is connected to a free loopback port that no ScriptedServer serves. The check
// must fail, raise the failure flag and record exactly one box.
TEST(RequestUniqueCheck, LostConnectionFailsTheCheckRaisesTheFlagAndShowsOneBox) {
    useProtocolTestHome();
    MessageBoxRecorder boxes;
    CRequest request;
    request.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
    EXPECT_EQ(request.unique_check(*userRecord("user1"), "UserName"), 0);
    EXPECT_EQ(request.getCommunicationFailure(), 1);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"サーバーとの接続に失敗しました。データを保存して終了してください。"});
}

// name becomes the suffix of the generated test name, gui is the mode set before the call, and
// code is the errno the exception must carry.
struct CheckedAddCase {
    const char* name;
    bool gui;
    long code;
};

class CheckedAdd : public ScriptedRequestTest, public ::testing::WithParamInterface<CheckedAddCase> {};

// A count of 1 marks a duplicate, so item_add throws before sending the record and only item_count
// is recorded. The errno differs by mode (10001 with GUI, 10000 without) while the text stays the
// same.
TEST_P(CheckedAdd, DuplicateSendsNothingAndThrowsByMode) {
    request.putGUImode(GetParam().gui);
    server.enqueue(answerReply("success=\"true\"", "1"));
    try {
        request.item_add(userRecord("user1"), "UserName");
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_EQ(error.getErrno(), GetParam().code);
        EXPECT_STREQ(error.getErrorMessage(), "重複チェックでエラーが発生しました。");
    }
    EXPECT_EQ(server.services(), std::vector<std::string>{"item_count"});
}

// The naming lambda turns each case's name into the instance suffix, so the runs appear as .../Gui
// and .../Batch.
INSTANTIATE_TEST_SUITE_P(Modes, CheckedAdd,
                         ::testing::Values(CheckedAddCase{"Gui", true, 10001}, CheckedAddCase{"Batch", false, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A count of 0 lets item_edit go on to send the record, checked through the UserName field text of
// the second request.
TEST_F(ScriptedRequestTest, CheckedEditSendsTheRecordWhenUnique) {
    server.enqueue(answerReply("success=\"true\"", "0"));
    ASSERT_NE(request.item_edit(userRecord("user2"), "UserName"), nullptr);
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_count", "item_edit"}));
    const GfxNode* field = server.request(1).request()->getChild("param-list/board/object/field", "name", "UserName");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "user2");
}

// ---- printers of departments ----

TEST_F(ScriptedRequestTest, DepartmentPrintersSkipEmptySlots) {
    // The department's first slot has PrinterID -1 and is skipped, so only printer 5 gets a second
    // listing. The collected printer records end up under the result's Result child.
    server.enqueue(successReply("<record GroupID=\"3\" PrinterID=\"-1\"/><record GroupID=\"3\" PrinterID=\"5\"/>"));
    server.enqueue(successReply("<record ObjectID=\"5\" PrinterName=\"PLOTTER-B\"/>"));
    // Department ids come from the value attributes of ObjectIDList/ObjectID under the Group
    // element.
    GfxNodeEx departments(GfxNode::kElement, "Group");
    departments.spawn("ObjectIDList")->spawn("ObjectID")->setAttr("value", "3");

    auto result = request.getPrinterInfoFromGroupObjectID(&departments);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(server.services(), (std::vector<std::string>{"item_list", "item_list"}));
    EXPECT_EQ(server.request(0).request()->getChild("param-list/board")->getAttrOr("filter"),
              "DeleteFlag=0 AND GroupID=3");
    EXPECT_EQ(server.request(1).request()->getChild("param-list/board")->getAttrOr("filter"),
              "DeleteFlag=0 AND ObjectID=5");
    const GfxNode* collected = result->getChild("Result");
    ASSERT_NE(collected, nullptr);
    ASSERT_EQ(collected->getChildSize(), 1);
    EXPECT_EQ(collected->getChild(0)->getAttrOr("PrinterName"), "PLOTTER-B");
}

// A null argument gives nullptr. So does an id that is not a plain number ("3 OR 1=1"), refused
// before any request, which keeps it out of the filter; neither call sends anything.
TEST_F(ScriptedRequestTest, DepartmentPrintersRefuseIdsThatAreNotNumbers) {
    EXPECT_EQ(request.getPrinterInfoFromGroupObjectID(nullptr), nullptr);
    GfxNodeEx departments(GfxNode::kElement, "Group");
    departments.spawn("ObjectIDList")->spawn("ObjectID")->setAttr("value", "3 OR 1=1");
    EXPECT_EQ(request.getPrinterInfoFromGroupObjectID(&departments), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
}

// An answer with success="false" to the department listing throws with the listing text and raises
// the communication failure flag, but shows no box.
TEST_F(ScriptedRequestTest, DepartmentPrintersTurnAFailedListIntoOneFailure) {
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    GfxNodeEx departments(GfxNode::kElement, "Group");
    departments.spawn("ObjectIDList")->spawn("ObjectID")->setAttr("value", "3");
    try {
        request.getPrinterInfoFromGroupObjectID(&departments);
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_STREQ(error.getErrorMessage(), "一覧の取得に失敗しました。");
    }
    EXPECT_EQ(request.getCommunicationFailure(), 1);
    EXPECT_TRUE(boxes.texts().empty());
}

// ---- SQL batches ----

TEST_F(ScriptedRequestTest, EmptyBatchStillSendsARequest) {
    // An element with no children still sends one execsql request with no children. A null batch
    // returns nullptr without sending, which leaves the count at 1.
    ASSERT_NE(request.execsql(std::make_unique<GfxNodeEx>(GfxNode::kElement)), nullptr);
    EXPECT_EQ(onlyRequest().getAttrOr("service"), "execsql");
    EXPECT_EQ(onlyRequest().getChildSize(), 0);
    EXPECT_EQ(request.execsql(nullptr), nullptr);
    EXPECT_EQ(server.requestCount(), 1u);
}

// The SqlList is sent as a child of the request element, with its Sql children in their original
// order, under the execsqltransaction service.
TEST_F(ScriptedRequestTest, TransactionCarriesTheStatementsInOrderUnderRequest) {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement);
    GfxNode* list = holder->spawn("SqlList");
    list->spawn("Sql")->setAttr("value", "DELETE FROM t_printer_sizeInfo");
    list->spawn("Sql")->setAttr("value", "UPDATE t_printer SET FreeSizeFlag = 0 WHERE FreeSizeFlag = 1");
    server.enqueue(successReply("<record ObjectID=\"77\"/>"));
    auto answer = request.execsqlTransaction(std::move(holder));
    ASSERT_NE(answer, nullptr);
    const GfxNode& sent = onlyRequest();
    EXPECT_EQ(sent.getAttrOr("service"), "execsqltransaction");
    const GfxNode* sentList = sent.getChild("SqlList");
    ASSERT_NE(sentList, nullptr);
    ASSERT_EQ(sentList->getChildSize(), 2);
    EXPECT_EQ(sentList->getChild(1)->getAttrOr("value"),
              "UPDATE t_printer SET FreeSizeFlag = 0 WHERE FreeSizeFlag = 1");
}

// The entity in "R&amp;D" is decoded to "R&D" before it is placed in TypeName, so serialising the
// request does not escape it twice.
TEST_F(ScriptedRequestTest, PrintTypeNameIsUnescapedBeforeItIsSent) {
    request.getPrintTypeCounter("R&amp;D");
    const GfxNode* type = onlyRequest().getChild("PrintType");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getAttrOr("TypeName"), "R&D");
}

// Both requests carry provider PMSSV. The config name goes in Config's name attribute and the file
// name, non-ASCII text included, arrives unchanged in CheckDistFile's Name.
TEST_F(ScriptedRequestTest, ServerPartsAndDistFilesGoToTheManagementProvider) {
    request.GetServerXMLData("QuillonConfig");
    request.checkDistFile(std::string("配布票.xls"));
    EXPECT_EQ(server.request(0).request()->getAttrOr("provider"), "PMSSV");
    EXPECT_EQ(server.request(0).request()->getChild("Config")->getAttrOr("name"), "QuillonConfig");
    EXPECT_EQ(server.request(1).request()->getChild("CheckDistFile")->getAttrOr("Name"), "配布票.xls");
}

}  // namespace
}  // namespace twtest
