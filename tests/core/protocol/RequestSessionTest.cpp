// The CRequest session: the request envelope, login and logout, lost connections and
// the system log it sets up and closes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "RequestFixtures.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "support/Loopback.h"
#include "jobcore/DIzizSystemLogStream.h"

namespace twtest {
namespace {

// Exercises a CRequest session against a scripted server or a closed loopback port. It checks what
// login, logout and other calls put into the request element, and which session id later requests
// carry. Lost connections are checked operation by operation from one table, covering the
// exception text, the message box in GUI mode and the communication-failure flag. Every logout,
// whether it is sent or not, is expected to close the global g_PlotSysLog, and the next connect
// opens it again. Other tests cover the ftp upload's attachment and a configuration folder that
// makes connect throw code zero.
std::vector<std::string> attributeNames(const GfxNode& node) {
    std::vector<std::string> names;
    for (const auto& [name, value] : node.getAttrs()) names.push_back(name);
    return names;
}

TEST_F(ScriptedRequestTest, LoginSendsTheUserWithoutSessionAndKeepsTheAnswersSession) {
    server.enqueue(answerReply("success=\"true\" session-id=\"S-42\""));
    auto answer = request.login("user1", "0123ABCD", "tyk:0473");
    ASSERT_NE(answer, nullptr);

    const GfxNode& sent = onlyRequest();
    // Before login the envelope carries exactly provider and service, in that order, with no
    // session-id.
    EXPECT_EQ(attributeNames(sent), (std::vector<std::string>{"provider", "service"}));
    EXPECT_EQ(sent.getAttrOr("provider"), "BBS");
    EXPECT_EQ(sent.getAttrOr("service"), "login");
    // The credentials travel as attributes of param-list/user.
    const GfxNode* user = sent.getChild("param-list/user");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getAttrOr("id"), "user1");
    EXPECT_EQ(user->getAttrOr("passwd"), "0123ABCD");
    EXPECT_EQ(user->getAttrOr("datasource"), "tyk:0473");
    EXPECT_EQ(request.getSessionId(), "S-42");
    EXPECT_EQ(request.getLogin(), 1);

    request.item_list("t_header", std::nullopt);
    const GfxNode& next = *server.request(1).request();
    // After login, each request adds session-id as a third attribute.
    EXPECT_EQ(attributeNames(next), (std::vector<std::string>{"provider", "service", "session-id"}));
    EXPECT_EQ(next.getAttrOr("session-id"), "S-42");
}

TEST_F(ScriptedRequestTest, LoginAnswerWithoutSessionIdStillMarksTheSessionLoggedIn) {
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    auto answer = request.login("user1", "wrong", "tyk:0473");
    ASSERT_NE(answer, nullptr);  // not judged: the caller reads success itself
    EXPECT_FALSE(request.getSessionId().has_value());
    // getLogin is 1 even though the server refused, and the next request goes out without a
    // session-id.
    EXPECT_EQ(request.getLogin(), 1);
    request.item_count("t_header", std::nullopt);
    EXPECT_EQ(server.request(1).request()->getAttr("session-id"), nullptr);
}

TEST_F(ScriptedRequestTest, LogoutBeforeLoginSendsNothingAndClosesTheSystemLog) {
    ASSERT_TRUE(g_PlotSysLog.IsInitialized());
    // Without a login, logout returns null and sends nothing.
    EXPECT_EQ(request.logout(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(g_PlotSysLog.IsInitialized());
    request.connect("127.0.0.1", server.port());  // the next connect sets it up again
    EXPECT_TRUE(g_PlotSysLog.IsInitialized());
}

TEST_F(ScriptedRequestTest, LogoutEndsTheSessionOnce) {
    server.enqueue(answerReply("success=\"true\" session-id=\"S-1\""));
    request.login("user1", "x", "tyk:0473");
    const SystemLogWatch log;
    EXPECT_NE(request.logout(), nullptr);
    const GfxNode& sent = *server.request(1).request();
    EXPECT_EQ(sent.getAttrOr("service"), "logout");
    EXPECT_EQ(sent.getAttrOr("session-id"), "S-1");
    ASSERT_NE(sent.getChild("param-list"), nullptr);
    // The logout request carries an empty param-list.
    EXPECT_EQ(sent.getChild("param-list")->getChildSize(), 0);
    EXPECT_TRUE(log.contains("[DEBUG] CRequest::logout() :出図データベースのログアウト")) << log.newText();
    EXPECT_TRUE(log.contains("[INFO] CRequest::logout() :ログの終了処理")) << log.newText();
    EXPECT_FALSE(g_PlotSysLog.IsInitialized());

    // The server has forgotten the session; a second logout must not ask again.
    EXPECT_EQ(request.logout(), nullptr);
    // Still two requests: the login and the single logout.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ScriptedRequestTest, RefusedLogoutThrowsAndStillClosesTheLog) {
    // Marking the session as logged in makes logout contact the server without a real login.
    request.putLogin(1);
    server.enqueue(answerReply("success=\"false\" retcode=\"1\""));
    try {
        request.logout();
        FAIL() << "no exception";
    } catch (const GfxException& error) {
        EXPECT_STREQ(error.getErrorMessage(), "ログアウトに失敗しました。");
    }
    // The log is closed even when logout throws.
    EXPECT_FALSE(g_PlotSysLog.IsInitialized());
}

TEST(RequestLogout, LostConnectionShowsOneBoxOnlyWhileNoFailureWasReported) {
    useProtocolTestHome();
    // First pass: nothing has failed yet, so the lost connection shows exactly one box. Second
    // pass: item_list has already failed on the same dead port, so logout shows none.
    for (const bool failureAlreadyReported : {false, true}) {
        MessageBoxRecorder boxes;
        CRequest request;
        request.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
        if (failureAlreadyReported) {
            EXPECT_THROW(request.item_list("t_header", std::nullopt), GfxException);
        }
        // Boxes left by the earlier item_list are skipped, so only logout's own boxes are
        // compared.
        const auto boxesBefore = boxes.texts().size();
        request.putLogin(1);
        try {
            request.logout();
            FAIL() << "no exception";
        } catch (const GfxException& error) {
            EXPECT_EQ(error.getErrno(), 10000);
            EXPECT_STREQ(error.getErrorMessage(), "ログアウトに失敗しました。");
        }
        const auto texts = boxes.texts();
        const std::vector<std::string> logoutBoxes(texts.begin() + static_cast<long>(boxesBefore), texts.end());
        if (failureAlreadyReported) {
            EXPECT_TRUE(logoutBoxes.empty());
        } else {
            EXPECT_EQ(logoutBoxes, std::vector<std::string>{"サーバーとの接続に失敗しました。"});
        }
        EXPECT_FALSE(g_PlotSysLog.IsInitialized());
    }
}

// ---- a refused connection, operation by operation ----

constexpr const char* kSaveAndExit = "サーバーとの接続に失敗しました。データを保存して終了してください。";

struct LostConnectionCase {
    const char* name;
    std::function<void(CRequest&)> call;
    const char* exceptionText;  // null: the caught message (naming host and port)
    const char* boxText;        // in GUI mode; null: none; "" : the caught message
    // The value getCommunicationFailure must return afterwards.
    int flag;
};

class LostConnection : public ::testing::TestWithParam<LostConnectionCase> {};

TEST_P(LostConnection, ThrowsShowsAndFlagsAsTheOperationDoes) {
    useProtocolTestHome();
    const int port = tarnwick_test::freeLoopbackPort();
    // Each operation is tried with and without GUI mode, and boxes may appear only in GUI mode.
    for (const bool gui : {true, false}) {
        // A fresh session for each pass, so the flag and boxes from the GUI pass do not carry
        // over.
        ClosedPortSession session(port, gui);
        CRequest& request = session.request;
        const MessageBoxRecorder& boxes = session.boxes;
        const SystemLogWatch log;
        try {
            GetParam().call(request);
            FAIL() << "no exception";
        } catch (const GfxException& error) {
            EXPECT_EQ(error.getErrno(), 10000);
            const std::string message = error.getErrorMessage();
            if (GetParam().exceptionText != nullptr) {
                EXPECT_EQ(message, GetParam().exceptionText);
            } else {
                EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
            }
        }
        const auto texts = boxes.texts();
        // No box outside GUI mode or where the row expects none; otherwise exactly one.
        if (!gui || GetParam().boxText == nullptr) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            if (*GetParam().boxText != '\0') {
                EXPECT_EQ(texts[0], GetParam().boxText);
            } else {
                // An empty boxText means the box repeats the caught message, which names the port.
                EXPECT_NE(texts[0].find(std::to_string(port)), std::string::npos) << texts[0];
            }
            EXPECT_EQ(boxes.boxes()[0].caption, "QUILLONTarnwick Client");
            EXPECT_EQ(boxes.boxes()[0].icon, twplatform::MessageIcon::Exclamation);
        }
        EXPECT_EQ(request.getCommunicationFailure(), GetParam().flag);
        // Every operation writes a FATAL line, in either mode.
        EXPECT_TRUE(log.contains("[FATAL] ")) << log.newText();
    }
}

std::unique_ptr<GfxNode> oneStatementBatch() {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement);
    // A single select statement under SqlList/Sql, which is enough for execsql to attempt a send.
    holder->spawn("SqlList")->spawn("Sql")->setAttr("value", "select 1");
    return holder;
}

// List, count, lock and send throw their own text, show the save-and-exit box and raise the flag.
// item_delete shows its own message and leaves the flag at 0. execsql raises the flag without
// showing a box. login, GetServerXMLData and getPrintTypeCounter show nothing, leave the flag at 0
// and throw a message naming the host and port.
INSTANTIATE_TEST_SUITE_P(
    Operations, LostConnection,
    ::testing::Values(
        LostConnectionCase{"ItemList", [](CRequest& r) { r.item_list("t_header", std::nullopt); },
                           "一覧の取得に失敗しました。", kSaveAndExit, 1},
        LostConnectionCase{"ItemCount", [](CRequest& r) { r.item_count("t_header", std::nullopt); },
                           "件数の取得に失敗しました。", kSaveAndExit, 1},
        LostConnectionCase{"Lock", [](CRequest& r) { r.lock(); }, "データベースのロックでエラーが発生しました。",
                           kSaveAndExit, 1},
        LostConnectionCase{"Send", [](CRequest& r) { r.send(*GfxNodeEx::newDocument()); },
                           "サーバーとの通信でエラーが発生しました。", kSaveAndExit, 1},
        LostConnectionCase{"ItemDelete", [](CRequest& r) { r.item_delete("t_header", 5, 0); },
                           "レコードの削除に失敗しました。", "", 0},
        LostConnectionCase{"Execsql", [](CRequest& r) { r.execsql(oneStatementBatch()); },
                           "一覧の取得に失敗しました。", nullptr, 1},
        LostConnectionCase{"Login", [](CRequest& r) { r.login("u", "p", "tyk:0473"); }, nullptr, nullptr, 0},
        LostConnectionCase{"ServerXmlData", [](CRequest& r) { r.GetServerXMLData("SystemCoope"); }, nullptr,
                           nullptr, 0},
        LostConnectionCase{"PrintTypeCounter", [](CRequest& r) { r.getPrintTypeCounter("K"); }, nullptr, nullptr,
                           0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestCheckDistFile, LostConnectionGivesNullQuietly) {
    useProtocolTestHome();
    MessageBoxRecorder boxes;
    CRequest request;
    request.connect("127.0.0.1", tarnwick_test::freeLoopbackPort());
    // checkDistFile returns null instead of throwing, with no box and no flag.
    EXPECT_EQ(request.checkDistFile(std::string("配布票.xls")), nullptr);
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(request.getCommunicationFailure(), 0);
}

// ---- upload ----

TEST_F(ScriptedRequestTest, FtpSendsTheFileAsAttachmentUnderItsOwnName) {
    // A name with a space and non-ASCII letters shows that the name attribute is passed through
    // unchanged.
    const auto path = useProtocolTestHome() / "図面 01.tif";
    // The length is given because the bytes contain a NUL; without it the string would stop after
    // three bytes.
    const std::string bytes("II*\0drawing", 11);
    std::ofstream(path, std::ios::binary) << bytes;
    request.putSvrTmpDir("/srv/tmp/42");
    ASSERT_NE(request.ftp(path.string()), nullptr);
    const GfxNode* file = onlyRequest().getChild("param-list/ftp-file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getAttrOr("name"), "図面 01.tif");
    EXPECT_EQ(file->getAttrOr("svrTmpDir"), "/srv/tmp/42");
    // The attachment is the file byte for byte, NUL included.
    EXPECT_EQ(server.request(0).attachment, bytes);
}

// ---- the system log set-up on the first connect ----

TEST(RequestConnect, UnusableConfigurationThrowsCodeZero) {
    const auto& home = useProtocolTestHome();
    CRequest request;
    // Closing the log first makes the next connect the one that sets it up.
    request.logout();  // not logged in: only closes the log
    ASSERT_FALSE(g_PlotSysLog.IsInitialized());

    const auto brokenUser = home / "broken-user";
    // A folder sits where the configuration file should be.
    std::filesystem::create_directories(brokenUser / "TarnwickClient.xml");  // a folder cannot be repaired
    const std::string previous = std::getenv("TARNWICK_USER_DIR");
    ::setenv("TARNWICK_USER_DIR", brokenUser.c_str(), 1);
    {
        MessageBoxRecorder boxes;
        try {
            request.connect("127.0.0.1", 12288);
            FAIL() << "no exception";
        } catch (const GfxException& error) {
            // An unusable configuration throws code 0, not the 10000 used for communication
            // failures.
            EXPECT_EQ(error.getErrno(), 0);
            EXPECT_STREQ(error.getErrorMessage(), "クライアント環境ファイル(TarnwickClient.xml)が正しくありません。");
        }
    }
    ::setenv("TARNWICK_USER_DIR", previous.c_str(), 1);
    EXPECT_FALSE(g_PlotSysLog.IsInitialized());
    // The host name is kept even though the set-up failed.
    EXPECT_EQ(request.getHostName(), "127.0.0.1");

    const SystemLogWatch log;
    // With the environment restored, connect succeeds and opens the log.
    request.connect("127.0.0.1", 12288);
    EXPECT_TRUE(g_PlotSysLog.IsInitialized());
    // The first line says where the session goes and which library writes, on
    // this platform.
    EXPECT_TRUE(log.contains("[INFO] CRequest::connect() :接続先 127.0.0.1:12288 (libjobcore.so ")) << log.newText();
    EXPECT_TRUE(log.contains(":共通機能:libjobcore.so] ")) << log.newText();
    // The Windows library name must not appear in the log.
    EXPECT_FALSE(log.contains("jobcore.dll")) << log.newText();
}

}  // namespace
}  // namespace twtest
