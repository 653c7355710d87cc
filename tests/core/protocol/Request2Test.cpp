// CRequest2: parameters, judging kinds, argument checks, accumulating searches and
// lost connections, which never leave an operation.

#include <gtest/gtest.h>

#include <functional>

#include "RequestFixtures.h"
#include "dav/GfxNode.h"
#include "support/Loopback.h"

namespace twtest {
namespace {

using Operation = std::function<std::unique_ptr<GfxNodeEx>(CRequest2&)>;

// One scripted answer: the attributes placed on the answer element, and whether the operation
// should hand that answer back.
struct JudgingCase {
    const char* name;
    Operation call;
    std::string attributes;
    bool answered;
};

class Request2Judging : public ScriptedRequest2Test, public ::testing::WithParamInterface<JudgingCase> {};

// The server queues one answer per case. A null result must come with an [ERROR] system log line,
// and no case may raise a message box.
TEST_P(Request2Judging, AnswerOrNullByTheOperationsJudgingKind) {
    const SystemLogWatch log;
    server.enqueue(answerReply(GetParam().attributes));
    const auto answer = GetParam().call(request);
    EXPECT_EQ(answer != nullptr, GetParam().answered);
    if (!GetParam().answered) {
        EXPECT_TRUE(log.contains("[ERROR] ")) << log.newText();
    }
    EXPECT_TRUE(boxes.texts().empty());
}

// The operations stand for the judging kinds in the case names: getOption is strict,
// getPrinterList is list, loginQuillon is lenient, and execCheck and getFreeSizeInfo are none.
const Operation getOption = [](CRequest2& r) { return r.getOption(); };
const Operation getPrinterList = [](CRequest2& r) { return r.getPrinterList(); };
const Operation execCheck = [](CRequest2& r) { return r.execCheck(12); };
const Operation getFreeSizeInfo = [](CRequest2& r) { return r.getFreeSizeInfo(std::string("PLOTTER-A")); };
const Operation loginQuillon = [](CRequest2& r) { return r.loginQuillon("user1", "pass1"); };

INSTANTIATE_TEST_SUITE_P(
    Cases, Request2Judging,
    ::testing::Values(JudgingCase{"StrictNullTrue", getOption, "success=\"true\"", true},
                      JudgingCase{"StrictNullUpperCase", getOption, "success=\"TRUE\"", false},
                      JudgingCase{"StrictNullMissing", getOption, "retcode=\"0\"", false},
                      JudgingCase{"ListUpperCase", getPrinterList, "success=\"TRUE\"", true},
                      JudgingCase{"ListFalse", getPrinterList, "success=\"false\" retcode=\"1\"", false},
                      JudgingCase{"ListFalse90011", getPrinterList, "success=\"false\" retcode=\"90011\"", false},
                      JudgingCase{"LenientFalse", loginQuillon, "success=\"false\" retcode=\"4\"", false},
                      JudgingCase{"LenientMissing", loginQuillon, "retcode=\"4\"", true},
                      JudgingCase{"NoneFalse", execCheck, "success=\"false\"", true},
                      JudgingCase{"NoneFalseFreeSize", getFreeSizeInfo, "success=\"false\"", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Five calls without sign-in. Each sends its parameters as direct children of the request, with
// provider PMSSV and no session-id, and the services are recorded in call order.
TEST_F(ScriptedRequest2Test, ParametersGoDirectlyUnderRequestWithoutSession) {
    request.execCheck(1234);
    request.restartPrinter({3, 7});
    request.deleteSpoolData(std::string("5"), std::string("31"));
    request.getQuillonUserName(88);
    request.getOutputQuillonFile("D-1", "/tmp/out.tif");

    const GfxNode* check = server.request(0).request();
    EXPECT_EQ(check->getAttrOr("provider"), "PMSSV");
    EXPECT_EQ(check->getAttr("session-id"), nullptr);
    EXPECT_EQ(check->getChild("ObjectID")->getText(), "1234");

    const GfxNode* restart = server.request(1).request()->getChild("PrinterIDList");
    ASSERT_EQ(restart->getChildSize(), 2);
    // The list {3, 7} becomes two PrinterIDList children carrying ID attributes.
    EXPECT_EQ(restart->getChild(1)->getAttrOr("ID"), "7");

    const GfxNode* spool = server.request(2).request()->getChild("DeleteSpool");
    EXPECT_EQ(spool->getAttrOr("PrinterID"), "5");
    EXPECT_EQ(spool->getAttrOr("OwnerID"), "31");
    EXPECT_EQ(server.request(3).request()->getChild("UserInfo")->getAttrOr("UserID"), "88");
    const GfxNode* file = server.request(4).request()->getChild("FileInfo");
    EXPECT_EQ(file->getAttrOr("DeploymentID"), "D-1");
    EXPECT_EQ(file->getAttrOr("OutPath"), "/tmp/out.tif");
    EXPECT_EQ(server.services(), (std::vector<std::string>{"precheck", "restartprinter", "deletespooldata",
                                                           "getquillonusername", "outputquillonfile"}));
}

TEST_F(ScriptedRequest2Test, EmptyRestartListIsStillSent) {
    // An empty list still sends the request with an empty PrinterIDList and returns an answer.
    ASSERT_NE(request.restartPrinter({}), nullptr);
    const GfxNode* list = server.request(0).request()->getChild("PrinterIDList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChildSize(), 0);
}

TEST_F(ScriptedRequest2Test, PaperSizeListSendsEachFileDirectlyUnderRequest) {
    GfxNodeEx files(GfxNode::kElement, "FileList");
    files.spawn("File")->setAttr("EntryID", "1");
    files.spawn("File")->setAttr("EntryID", "2");
    // Each File of the caller's list is copied directly under the request rather than inside a
    // FileList wrapper.
    request.getQuillonFilePaperSize(files);
    const GfxNode* sent = server.request(0).request();
    ASSERT_EQ(sent->getChildSize(), 2);
    EXPECT_EQ(sent->getChild(1)->getAttrOr("EntryID"), "2");
    EXPECT_EQ(files.getChildSize(), 2);  // the caller's list is left alone
}

// An operation called with one missing argument, and the text its error log line must contain.
struct ArgumentCase {
    const char* name;
    Operation call;
    const char* logged;
};

class Request2Arguments : public ScriptedRequest2Test, public ::testing::WithParamInterface<ArgumentCase> {};

// A missing argument is caught before sending: the result is null, no request reaches the server,
// and [ERROR] followed by the case's text is logged.
TEST_P(Request2Arguments, MissingArgumentSendsNothing) {
    const SystemLogWatch log;
    EXPECT_EQ(GetParam().call(request), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(log.contains(std::string("[ERROR] ") + GetParam().logged)) << log.newText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Request2Arguments,
    ::testing::Values(
        ArgumentCase{"AfterProcPrinter", [](CRequest2& r) { return r.getPrinterAfterProcList(std::nullopt); },
                     "プリンタ名エラー"},
        ArgumentCase{"FreeSizePrinter", [](CRequest2& r) { return r.getFreeSizeInfo(std::nullopt); },
                     "プリンタ名エラー"},
        ArgumentCase{"SpoolPrinter",
                     [](CRequest2& r) { return r.deleteSpoolData(std::nullopt, std::string("1")); }, "プリンタIDエラー"},
        ArgumentCase{"SpoolOwner", [](CRequest2& r) { return r.deleteSpoolData(std::string("1"), std::nullopt); },
                     "出図者IDエラー"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- searches ----

std::unique_ptr<GfxNodeEx> newCondition() {
    // A SearchCondition with Path /drawings; the accumulation test checks that this attribute
    // reaches the server.
    auto node = std::make_unique<GfxNodeEx>(GfxNode::kElement, "SearchCondition");
    node->setAttr("Path", "/drawings");
    return node;
}

TEST_F(ScriptedRequest2Test, SearchesAccumulateIntoOneResult) {
    server.enqueue(successReply("<File Name=\"a.tif\"/>"));
    server.enqueue(successReply("<File Name=\"b.tif\"/><File Name=\"c.pdf\"/>"));
    std::unique_ptr<GfxNodeEx> result;
    // result starts null, and the first successful search creates it.
    ASSERT_TRUE(request.getSearchWindowsFiles(*newCondition(), result));
    ASSERT_NE(result, nullptr);
    // The second search appends its File children to the same wps/answer, so the order becomes a,
    // b, c.
    ASSERT_TRUE(request.getSearchQuillonFiles(*newCondition(), result));

    const GfxNode* found = result->getChild("wps/answer");
    ASSERT_EQ(found->getChildSize(), 3);
    EXPECT_EQ(found->getChild(0)->getAttrOr("Name"), "a.tif");
    EXPECT_EQ(found->getChild(2)->getAttrOr("Name"), "c.pdf");
    EXPECT_EQ(server.services(), (std::vector<std::string>{"searchwindowsfile", "searchquillonfile"}));
    EXPECT_EQ(server.request(0).request()->getChild("SearchCondition")->getAttrOr("Path"), "/drawings");
}

TEST_F(ScriptedRequest2Test, RefusedSearchLeavesTheResultAlone) {
    server.enqueue(successReply("<File Name=\"a.tif\"/>"));
    // After the first search, a refused answer and an upper-case TRUE answer both give false and
    // add nothing, so the result keeps its single file.
    server.enqueue(answerReply("success=\"false\" retcode=\"1\"", "<File Name=\"x.tif\"/>"));
    server.enqueue(answerReply("success=\"TRUE\"", "<File Name=\"y.tif\"/>"));
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(request.getSearchWindowsFiles(*newCondition(), result));
    EXPECT_FALSE(request.getSearchWindowsFiles(*newCondition(), result));
    EXPECT_FALSE(request.getSearchWindowsFiles(*newCondition(), result));
    EXPECT_EQ(result->getChild("wps/answer")->getChildSize(), 1);
}

TEST_F(ScriptedRequest2Test, BrokenSearchAnswerIsFalseNotACrash) {
    // Only the first 20 bytes of a good reply are sent, so the answer cannot be parsed. The search
    // gives false and result stays null.
    server.enqueue(ScriptedReply{successReply().bytes.substr(0, 20), {}});
    std::unique_ptr<GfxNodeEx> result;
    EXPECT_FALSE(request.getSearchQuillonFiles(*newCondition(), result));
    EXPECT_EQ(result, nullptr);
}

// ---- lost connections ----

struct LostConnectionCase {
    const char* name;
    Operation call;
    const char* boxText;  // in GUI mode; null: none
};

class Request2LostConnection : public ::testing::TestWithParam<LostConnectionCase> {};

// A free loopback port with nothing listening stands in for a lost connection. Every case returns
// null in both modes, and only GUI mode may show the case's box.
TEST_P(Request2LostConnection, NullInBothModesBoxOnlyInGuiMode) {
    useProtocolTestHome();
    const int port = tarnwick_test::freeLoopbackPort();
    for (const bool gui : {true, false}) {
        // A new recorder and request are made for each mode, so boxes from the GUI pass are not
        // counted in the other pass.
        MessageBoxRecorder boxes;
        CRequest2 request;
        request.connect("127.0.0.1", port);
        request.putGUImode(gui);
        EXPECT_EQ(GetParam().call(request), nullptr);
        if (gui && GetParam().boxText != nullptr) {
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{GetParam().boxText});
        } else {
            EXPECT_TRUE(boxes.texts().empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Request2LostConnection,
    ::testing::Values(
        LostConnectionCase{"RouterList", [](CRequest2& r) { return r.getRouterList(); },
                           "サーバーとの接続に失敗しました。データを保存して終了してください。"},
        LostConnectionCase{"Option", getOption, "サーバーとの接続に失敗しました。"},
        LostConnectionCase{"ClassList", [](CRequest2& r) { return r.getQuillonclasslist(); },
                           "サーバーとの接続に失敗しました。データを保存して終了してください。"},
        LostConnectionCase{"PrinterList", getPrinterList, nullptr},
        LostConnectionCase{"QuillonLogin", loginQuillon, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A search reports a lost connection by returning false rather than a null answer.
TEST(Request2Search, LostConnectionIsFalse) {
    useProtocolTestHome();
    CRequest2 request;
    request.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
    std::unique_ptr<GfxNodeEx> result;
    EXPECT_FALSE(request.getSearchWindowsFiles(*newCondition(), result));
}

}  // namespace
}  // namespace twtest
