// tarnwickd against what an attacker sends, each finding of the review reproduced
// against the real program with short limits; the server must answer other clients
// afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "WireClient.h"
#include "dav/GfxException.h"
#include "dav/GfxFrame.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "support/DemoServer.h"

namespace tarnwickd::testing {
namespace {

using namespace std::chrono_literals;
using tarnwick_test::DemoServer;
using Settings = std::map<std::string, std::map<std::string, std::string>>;  // element -> attribute -> value

// A demo server whose server.xml has the given settings (<Limits>, <Session>).
std::unique_ptr<DemoServer> startServer(const Settings& settings) {
    // The callback reads data/server.xml, sets each requested attribute on the element
    // TarnwickServer/<name>, and writes the file back. Elements and attributes not named keep the
    // demo's values.
    return std::make_unique<DemoServer>([&](const std::filesystem::path& data) {
        GfxNodeEx document(GfxNode::kDocument);
        GfxSax2(document).parseFile((data / "server.xml").string());
        for (const auto& [element, attributes] : settings) {
            GfxNode* node = document.getChild("TarnwickServer/" + element);
            for (const auto& [name, value] : attributes) node->setAttr(name, value);
        }
        gfxWriteXmlFile(document, (data / "server.xml").string());
    });
}

// Reserves the whole length first, so 200,000 repeats of <a> take one allocation of 600,000 bytes.
std::string repeat(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Builds the request text by hand so the content can be anything. The session-id attribute is left
// out entirely when the session is empty, as for a sign-in.
std::string requestXml(const std::string& service, const std::string& session, const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wps><request provider=\"BBS\" service=\"" + service + "\"" +
           (session.empty() ? "" : " session-id=\"" + session + "\"") + ">" + content + "</request></wps>";
}

// Sends a frame no client would build and reads the answer.
Answer exchangeRaw(unsigned short port, const std::string& xml, const std::string& attachment = {}) {
    // The frame header announces the XML length and the attachment length, and both bodies follow
    // in the same send. The answer's header is read at its fixed size and must decode before its
    // XML, of the announced length, is read and parsed. A short or undecodable header throws, and
    // any answer attachment is left unread.
    RawConnection connection(port);
    const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), attachment.size()});
    connection.send(std::string(header.data(), header.size()) + xml + attachment);
    const std::string answerHeader = connection.receive(dav::kFrameHeaderSize);
    const auto frame = dav::decodeFrameHeader(answerHeader.data());
    if (answerHeader.size() != dav::kFrameHeaderSize || !frame) throw std::runtime_error("no answer frame");
    return Answer(dav::parseMessage(connection.receive(frame->xmlLength)));
}

// All statements travel in one SqlList of one request, so they share one answer.
Answer execsql(unsigned short port, const std::string& session, const std::vector<std::string>& statements) {
    auto request = makeRequest("BBS", "execsql", session);
    GfxNode* list = request.request->spawn("SqlList");
    for (const auto& statement : statements) list->spawn("Sql")->setAttr("value", statement);
    return exchange(port, request);
}

// Names a table as a board with a filter, as the record services item_list and item_count take it.
Answer boardRequest(unsigned short port, const std::string& service, const std::string& session,
                    const std::string& table, const std::string& filter) {
    auto request = makeRequest("BBS", service, session);
    GfxNode* board = request.request->spawn("param-list")->spawn("board");
    board->setAttr("name", table);
    board->setAttr("filter", filter);
    return exchange(port, request);
}

// Files in the data folder's file store, the spool of arriving uploads included.
std::size_t storedFiles(const DemoServer& server) {
    // Counts regular files at any depth, so a half-received upload still waiting in the spool
    // counts too.
    std::size_t stored = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(server.dataFolder() / "files")) {
        stored += entry.is_regular_file() ? 1 : 0;
    }
    return stored;
}

// A fresh admin sign-in that succeeds shows the server still serves new clients.
bool stillAnswers(unsigned short port) { return login(port, "admin", "admin").success(); }

// Connections that send nothing.
std::vector<std::unique_ptr<RawConnection>> idleConnections(unsigned short port, int count) {
    // Each connection stays open, sending nothing, until its pointer is released or the vector is
    // destroyed.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < count; ++i) idle.push_back(std::make_unique<RawConnection>(port));
    return idle;
}

class HostileClientTest : public ::testing::Test {
protected:
    // Set once, overwriting any earlier value, before any test of the suite starts a server or
    // opens a connection.
    static void SetUpTestSuite() { setenv("TARNWICK_SOCKET_TIMEOUT", "30", 1); }
};

TEST_F(HostileClientTest, DeepNestingIsRefusedBeforeAndAfterSignIn) {
    const auto server = startServer({});
    const auto port = static_cast<unsigned short>(server->port());

    // 200,000 nested elements (1.4 MB) once killed the server before sign-in; such a
    // request is now answered from its first bytes without being read.
    const std::string deep = repeat("<a>", 200'000) + repeat("</a>", 200'000);
    // Retcode 11 is the answer to the size alone. The 300-level request below is read and then
    // refused for its nesting with retcode 1.
    const auto unsigned_ = exchangeRaw(port, requestXml("login", "", deep));
    EXPECT_EQ(unsigned_.retcode(), 11) << unsigned_.message();
    // Small enough to be read before sign-in, 300 levels are refused by the reader.
    const auto shallow = exchangeRaw(port, requestXml("login", "", repeat("<a>", 300) + repeat("</a>", 300)));
    EXPECT_EQ(shallow.retcode(), 1);
    EXPECT_NE(shallow.message().find("入れ子"), std::string::npos) << shallow.message();
    // Signed in, the statements' holder nested as deep.
    const std::string session = sessionOf(port);
    // Once signed in, the same depth is read but still refused for nesting with retcode 1.
    // Afterwards the server must still accept a new sign-in.
    const auto signedIn = exchangeRaw(port, requestXml("execsql", session, "<SqlList>" + deep + "</SqlList>"));
    EXPECT_EQ(signedIn.retcode(), 1);
    EXPECT_NE(signedIn.message().find("入れ子"), std::string::npos) << signedIn.message();
    EXPECT_TRUE(stillAnswers(port));
}

struct HostileStatement {
    const char* name;
    std::string sql;
    int retcode;
    const char* inMessage;
};

// All parameter cases share one server with a 1-second query deadline, started once for the suite
// and deleted after it.
class HostileStatementTest : public HostileClientTest, public ::testing::WithParamInterface<HostileStatement> {
protected:
    static void SetUpTestSuite() {
        // gtest calls only this class's static setup, which hides the base one, so the environment
        // setting is made here explicitly.
        HostileClientTest::SetUpTestSuite();
        // release hands the server to the raw pointer that TearDownTestSuite deletes.
        s_server = startServer({{"Limits", {{"QueryTimeoutSeconds", "1"}}}}).release();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    static DemoServer* s_server;
};

DemoServer* HostileStatementTest::s_server = nullptr;

// Statements that once ran for minutes in one function call, or grew without bound,
// end at once or at the configured limit.
TEST_P(HostileStatementTest, EndsWithinItsLimitsWithAClearAnswer) {
    const auto port = static_cast<unsigned short>(s_server->port());
    const auto answer = execsql(port, sessionOf(port, "admin", "admin"), {GetParam().sql});
    EXPECT_EQ(answer.retcode(), GetParam().retcode) << answer.message();
    EXPECT_NE(answer.message().find(GetParam().inMessage), std::string::npos) << answer.message();
    EXPECT_TRUE(stillAnswers(port));
}

// Retcode 5 comes with the function or printf named in the message, 4 with a string too big or
// with the time limit, and 11 with the row limit. Each case must also leave the shared server
// answering.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStatementTest,
    ::testing::Values(
        HostileStatement{"QuadraticInstr", "select instr(replace(hex(zeroblob(25000000)),'0','a'), 'ab')", 5,
                         "関数"},
        HostileStatement{"PrintfWidth", "select printf('%.*c', 900000000, 'x')", 5, "printf"},
        HostileStatement{"HugeRandomBlob", "select length(randomblob(900000000))", 5, "関数"},
        HostileStatement{"InsertSelectHoldingTheWriter",
                         "insert into t_group (GroupID) select replace(hex(zeroblob(25000000)),'0','a')", 5, "関数"},
        HostileStatement{"StringDoubledPastTheLengthLimit",
                         "WITH RECURSIVE r(s) AS (SELECT 'ab' UNION ALL SELECT s || s FROM r) SELECT count(*) FROM r",
                         4, "too big"},
        HostileStatement{"EndlessRecursion",
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", 4,
                         "制限時間"},
        HostileStatement{"ThreeMillionRows",
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 3000000) SELECT x FROM c",
                         11, "行を超える"}),
    [](const ::testing::TestParamInfo<HostileStatement>& info) { return std::string(info.param.name); });

TEST_F(HostileClientTest, AWriterWaitsForAnotherOnlyAsLongAsConfigured) {
    const auto server = startServer({{"Limits", {{"QueryTimeoutSeconds", "4"}, {"WriterWaitSeconds", "1"}}}});
    const auto port = static_cast<unsigned short>(server->port());
    const std::string admin = sessionOf(port, "admin", "admin");
    // Holds the writer lock until the query deadline ends it.
    auto holder = std::async(std::launch::async, [&] {
        return execsql(port, admin,
                       {"insert into t_group (GroupID) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                        "SELECT 'G' || x FROM c"});
    });
    bool sawBusy = false;
    // Retries a no-op update until one is turned away after the 1-second writer wait, with retcode
    // 4 and its message. It stops anyway once the holder is done, so the loop cannot run forever.
    while (!sawBusy && holder.wait_for(0s) != std::future_status::ready) {
        const auto writer = execsql(port, admin, {"update t_printtype set Counter = Counter"});
        sawBusy = writer.retcode() == 4 && writer.message().find("書き込めませんでした") != std::string::npos;
    }
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(holder.get().retcode(), 4);
    // With the holder ended, the same update goes through.
    EXPECT_TRUE(execsql(port, admin, {"update t_printtype set Counter = Counter"}).success());
}

TEST_F(HostileClientTest, AnswersStopAtTheirRowAndByteLimits) {
    const auto server = startServer({{"Limits", {{"MaxAnswerRows", "1000"}, {"MaxAnswerBytes", "1048576"}}}});
    const auto port = static_cast<unsigned short>(server->port());
    const std::string admin = sessionOf(port, "admin", "admin");
    // Adds the 1000 groups G1 to G1000, all with DeleteFlag 0.
    ASSERT_TRUE(execsql(port, admin,
                        {"insert into t_group (GroupID, DeleteFlag) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                         "SELECT x + 1 FROM c LIMIT 1000) SELECT 'G' || x, 0 FROM c"})
                    .success());
    // The list of groups not deleted reaches the 1000-row limit and ends with retcode 11, naming
    // the limit in its message.
    const auto tooManyRows = boardRequest(port, "item_list", admin, "group", "DeleteFlag=0");
    EXPECT_EQ(tooManyRows.retcode(), 11);
    EXPECT_NE(tooManyRows.message().find("1000 行"), std::string::npos) << tooManyRows.message();
    // 500 rows, each carrying a 3000-byte pad, are about 1,500,000 bytes, past the 1,048,576
    // allowed.
    const auto tooManyBytes =
        execsql(port, admin, {"select GroupID, '" + repeat("x", 3000) + "' as Pad from t_group limit 500"});
    EXPECT_EQ(tooManyBytes.retcode(), 11);
    EXPECT_NE(tooManyBytes.message().find("1048576 バイト"), std::string::npos) << tooManyBytes.message();
    // A filtered list of one row stays within both limits and is answered.
    EXPECT_EQ(boardRequest(port, "item_list", admin, "group", "GroupID='G500'").records(), 1);
}

TEST_F(HostileClientTest, SessionFloodsEndTheUsersOldestAndStopAtTheTotal) {
    const auto server = startServer({{"Session", {{"MaxPerUser", "3"}, {"MaxTotal", "5"}}}});
    const auto port = static_cast<unsigned short>(server->port());
    std::vector<std::string> user1;
    // Five sign-ins of the same user against a limit of 3 end the two oldest. Those answer retcode
    // 3, and the newest three still work.
    for (int i = 0; i < 5; ++i) user1.push_back(sessionOf(port));
    const auto counts = [&](const std::string& session) {
        return boardRequest(port, "item_count", session, "group", "DeleteFlag=0");
    };
    EXPECT_EQ(counts(user1[0]).retcode(), 3);
    EXPECT_EQ(counts(user1[1]).retcode(), 3);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(counts(user1[static_cast<std::size_t>(i)]).success());

    // Two admin sessions bring the total to the limit of 5. Admin holds only 2 of its 3, so no old
    // session is ended and the third sign-in is refused with 11. Logging one out frees a place.
    const std::string admin = sessionOf(port, "admin", "admin");
    ASSERT_FALSE(sessionOf(port, "admin", "admin").empty());
    const auto full = login(port, "admin", "admin");  // 5 live: 3 of user1, 2 of admin
    EXPECT_EQ(full.retcode(), 11) << full.message();
    auto logout = makeRequest("BBS", "logout", admin);
    logout.request->spawn("param-list");
    ASSERT_TRUE(exchange(port, logout).success());
    EXPECT_TRUE(login(port, "admin", "admin").success());
}

TEST_F(HostileClientTest, StoredControlCharactersLeaveEveryAnswerReadable) {
    const auto server = startServer({});
    const auto port = static_cast<unsigned short>(server->port());
    const std::string admin = sessionOf(port, "admin", "admin");
    // Stores the bytes 01, 00 and FF, around the letters x and y, in group 1's Profile.
    ASSERT_TRUE(execsql(port, admin,
                        {"update t_group set Profile = 'x' || x'01' || 'y' || x'00' || x'FF' where ObjectID = 1"})
                    .success());
    // Each of the three stored bytes must come back as the same three-byte sequence, in the record
    // list and in execsql alike.
    const std::string replaced = "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD";
    const auto listed = boardRequest(port, "item_list", sessionOf(port), "group", "ObjectID=1");
    ASSERT_EQ(listed.records(), 1);
    EXPECT_EQ(listed.record(0)->getAttrOr("Profile"), replaced);
    // Aliases that are not plain names are rewritten: "a b" comes back as a_b and the second alias
    // as _x. The query returns every row of t_group here, three.
    const auto selected = execsql(port, admin, {"select Profile, 1 as \"a b\", 2 as \"\xE3\x80\x80x\" from t_group"});
    ASSERT_EQ(selected.records(), 3);
    EXPECT_EQ(selected.record(0)->getAttrOr("Profile"), replaced);
    EXPECT_EQ(selected.record(0)->getAttrOr("a_b"), "1");
    EXPECT_EQ(selected.record(0)->getAttrOr("_x"), "2");
}

TEST_F(HostileClientTest, NothingOfAnUnsignedRequestIsStoredAndLargeOnesAreNotRead) {
    const auto server = startServer({});
    const auto port = static_cast<unsigned short>(server->port());
    const std::string file = "<param-list><ftp-file name=\"x.tif\" svrTmpDir=\"\"/></param-list>";
    const std::string attachment(1024 * 1024, 'x');
    // Neither an absent session nor a made-up one of 32 letters may upload. Both get retcode 3,
    // and the 1 MiB attachment leaves no file, not even in the spool.
    for (const auto& session : {std::string(), std::string(32, 'a')}) {
        const auto answer = exchangeRaw(port, requestXml("ftp", session, file), attachment);
        EXPECT_EQ(answer.retcode(), 3) << answer.message();
    }
    EXPECT_EQ(storedFiles(*server), 0u);
    // A sign-in whose user id alone is 300,000 bytes is answered with 11.
    const auto large = exchangeRaw(
        port, requestXml("login", "", "<param-list><user id=\"" + repeat("u", 300'000) + "\"/></param-list>"));
    EXPECT_EQ(large.retcode(), 11);
    EXPECT_TRUE(stillAnswers(port));
}

TEST_F(HostileClientTest, UploadCutOffHalfwayLeavesNoFileAndTheServerGoesOn) {
    const auto server = startServer({});
    const auto port = static_cast<unsigned short>(server->port());
    const std::string session = sessionOf(port);
    const std::string xml =
        requestXml("ftp", session, "<param-list><ftp-file name=\"x.tif\" svrTmpDir=\"\"/></param-list>");
    {
        RawConnection connection(port);
        // The header announces 8 MiB, but only 1 MiB follows before the connection closes at the
        // end of the block.
        const auto header = dav::encodeFrameHeader({static_cast<std::uint32_t>(xml.size()), 8u * 1024 * 1024});
        connection.send(std::string(header.data(), header.size()) + xml + std::string(1024 * 1024, 'x'));
        std::this_thread::sleep_for(100ms);  // the first part arrives into the spool
    }
    bool spoolEmptied = false;
    // Polls up to 100 times at 20 ms intervals, about two seconds, for the server to delete the
    // partial spool file.
    for (int attempt = 0; attempt < 100 && !spoolEmptied; ++attempt) {
        spoolEmptied = storedFiles(*server) == 0;
        if (!spoolEmptied) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(spoolEmptied);
    EXPECT_TRUE(stillAnswers(port));
}

TEST_F(HostileClientTest, AtTheConnectionCapTheNextWaitsUntilOneEnds) {
    const auto server = startServer({{"Limits", {{"ReadTimeoutSeconds", "1"}, {"MaxConnections", "3"}}}});
    const auto port = static_cast<unsigned short>(server->port());
    // The three idle connections fill the cap of 3, so the sign-in below must wait rather than be
    // refused.
    const auto idle = idleConnections(port, 3);
    // Served once the read timeout has closed an idle one and the listener accepts again.
    EXPECT_TRUE(stillAnswers(port));
}

TEST_F(HostileClientTest, ConnectionsBeyondThePerAddressCapAreClosed) {
    const auto server = startServer({{"Limits", {{"ReadTimeoutSeconds", "2"}, {"MaxConnectionsPerAddress", "3"}}}});
    const auto port = static_cast<unsigned short>(server->port());
    // Three idle connections fill the per-address cap.
    auto idle = idleConnections(port, 3);
    RawConnection fourth(port);
    EXPECT_TRUE(fourth.closedByServer());  // a fourth from the same address
    // The server does not see the closing at once, so sign-ins are retried up to 100 times. Each
    // one that fails with a connection error is followed by a 50 ms sleep, about five seconds in
    // all.
    idle.clear();
    // Once the server has seen them go, the address may connect again.
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        try {
            answered = stillAnswers(port);
        } catch (const GfxExceptionBase&) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace tarnwickd::testing
