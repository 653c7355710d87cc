// The server over the wire, as the clients use it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <thread>

#include "DemoServer.h"
#include "WireClient.h"
#include "dav/GfxFrame.h"

namespace tarnwickd::testing {
namespace {

// Each test gets a fresh demo data folder and a server running on it. Members are set up in the
// order they are declared, so data exists before server is built on it. port is read only after
// the server has started.
class ServerExchangeTest : public ::testing::Test {
protected:
    // Runs once, before any fixture builds a server, so every server in the suite sees the value
    // "20". The third argument 1 overwrites any value the environment already had.
    static void SetUpTestSuite() { setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1); }

    DemoDataFolder data;
    RunningServer server{data};
    unsigned short port = server.port();

    // Every BBS request in the fixture is made here, carrying the service name and the session id.
    Request bbs(const std::string& service, const std::string& session) { return makeRequest("BBS", service, session); }

    // Puts one Sql child under a single SqlList for each statement, in the given order, with the
    // statement text in the value attribute. An empty vector sends an empty SqlList.
    Answer sql(const std::string& service, const std::string& session, const std::vector<std::string>& statements) {
        auto request = bbs(service, session);
        GfxNode* list = request.request->spawn("SqlList");
        for (const auto& statement : statements) list->spawn("Sql")->setAttr("value", statement);
        return exchange(port, request);
    }

    // Builds param-list/board with name set to the table. The filter attribute is set only when
    // filter is non-null, so nullptr sends no filter attribute at all, which differs from sending
    // an empty one.
    Answer board(const std::string& service, const std::string& session, const std::string& table,
                 const std::string* filter) {
        auto request = bbs(service, session);
        GfxNode* element = request.request->spawn("param-list")->spawn("board");
        element->setAttr("name", table);
        if (filter) element->setAttr("filter", *filter);
        return exchange(port, request);
    }
};

// A successful login must carry a 32-character session-id attribute.
TEST_F(ServerExchangeTest, LoginWithTheEncodedPasswordOpensASession) {
    const auto answer = login(port, "user1", "pass1");
    EXPECT_TRUE(answer.success());
    EXPECT_EQ(answer.attr("session-id").size(), 32u);
}

TEST_F(ServerExchangeTest, UnknownUserOrWrongPasswordIsRefusedWithRetcode6) {
    // Three refused cases: a wrong password, an unknown id, and an id that differs only in letter
    // case, so ids are matched case-sensitively. Each id is streamed into the failure output to
    // show which case broke.
    for (const auto& [id, password] : {std::pair{"user1", "wrong"}, std::pair{"nobody", "pass1"},
                                       std::pair{"USER1", "pass1"}}) {
        const auto answer = login(port, id, password);
        EXPECT_EQ(answer.attr("success"), "false") << id;
        EXPECT_EQ(answer.retcode(), 6) << id;
        // All three cases must give the same fixed message text, so the reply does not show which
        // part was wrong.
        EXPECT_EQ(answer.message(), "ユーザー名またはパスワードが正しくありません。");
        EXPECT_EQ(answer.attr("session-id"), "");
    }
}

TEST_F(ServerExchangeTest, RequestsAfterLogoutOrWithoutSessionAreRefused) {
    const auto session = sessionOf(port);
    // Confirms the session works before logout, so a later refusal can only come from the logout.
    EXPECT_TRUE(board("item_count", session, "group", nullptr).success());
    auto logout = bbs("logout", session);
    logout.request->spawn("param-list");
    EXPECT_TRUE(exchange(port, logout).success());

    // The same refusal (retcode 3) is expected for three ids: the logged-out session, a
    // well-formed 32-hex id that was never issued, and an empty string.
    for (const std::string& stale : {session, std::string("0123456789abcdef0123456789abcdef"), std::string()}) {
        const auto answer = board("item_list", stale, "group", nullptr);
        EXPECT_FALSE(answer.success());
        EXPECT_EQ(answer.retcode(), 3);
        EXPECT_FALSE(answer.message().empty());
    }
}

TEST_F(ServerExchangeTest, ItemListFiltersAndItemCountCounts) {
    const auto session = sessionOf(port);
    // The filter text goes to the server unchanged as a condition. In the demo data exactly one
    // live group matches it.
    const std::string filter = "GroupID='製造部' AND DeleteFlag=0";
    const auto list = board("item_list", session, "group", &filter);
    ASSERT_TRUE(list.success()) << list.message();
    ASSERT_EQ(list.records(), 1);
    EXPECT_EQ(list.record(0)->getAttrOr("GroupID"), "製造部");
    EXPECT_EQ(list.record(0)->getAttrOr("CopyNum"), "1");
    EXPECT_EQ(list.record(0)->getAttrOr("ObjectID"), "2");

    const std::string live = "DeleteFlag=0";
    const auto count = board("item_count", session, "group", &live);
    ASSERT_TRUE(count.success());
    // item_count answers with the number as the node's text, not as records. The demo data has 3
    // groups with DeleteFlag=0.
    EXPECT_EQ(count.node().getText(), "3");

    // A filter may carry an ORDER BY clause. With ObjectID descending, the first printer record
    // must be PLOTTER-B.
    const std::string ordered = "DeleteFlag = 0 ORDER BY ObjectID DESC";
    EXPECT_EQ(board("item_list", session, "printer", &ordered).record(0)->getAttrOr("PrinterID"), "PLOTTER-B");
}

TEST_F(ServerExchangeTest, RecordServicesAddEditGetAndDelete) {
    const auto session = sessionOf(port, "admin", "admin");
    auto add = bbs("item_add", session);
    GfxNode* object = add.request->spawn("param-list")->spawn("board");
    object->setAttr("name", "printtype");
    object = object->spawn("object");
    // An empty id asks the server to assign one. The new id comes back as the answer's text, and
    // it is 3 for the demo data.
    object->setAttr("id", "");
    object->spawn("field", "設計")->setAttr("name", "PrintTypeID");
    const auto added = exchange(port, add);
    ASSERT_TRUE(added.success()) << added.message();
    const std::string id = added.node().getText();
    EXPECT_EQ(id, "3");

    auto edit = bbs("item_edit", session);
    object = edit.request->spawn("param-list")->spawn("board");
    object->setAttr("name", "printtype");
    object = object->spawn("object");
    object->setAttr("id", id);
    object->spawn("field", "設計B")->setAttr("name", "PrintTypeID");
    ASSERT_TRUE(exchange(port, edit).success());

    // Builds the board/object request keyed by id, shared by item_get, item_delete and
    // item_real_delete.
    auto byKey = [&](const std::string& service, const std::string& key) {
        auto request = bbs(service, session);
        GfxNode* element = request.request->spawn("param-list")->spawn("board");
        element->setAttr("name", "printtype");
        element->spawn("object")->setAttr("id", key);
        return exchange(port, request);
    };
    const auto got = byKey("item_get", id);
    ASSERT_EQ(got.records(), 1);
    EXPECT_EQ(got.record(0)->getAttrOr("PrintTypeID"), "設計B");
    EXPECT_EQ(got.record(0)->getAttrOr("OwnerID"), "1");  // admin's ObjectID

    ASSERT_TRUE(byKey("item_delete", id).success());
    // item_delete only sets DeleteFlag to 1, so item_get still returns the row. Only
    // item_real_delete removes it.
    EXPECT_EQ(byKey("item_get", id).record(0)->getAttrOr("DeleteFlag"), "1");
    ASSERT_TRUE(byKey("item_real_delete", id).success());
    EXPECT_EQ(byKey("item_get", id).records(), 0);
    // Deleting an id that is already gone gives retcode 9. A non-numeric key gives retcode 1.
    EXPECT_EQ(byKey("item_real_delete", id).retcode(), 9);
    EXPECT_EQ(byKey("item_get", "x1").retcode(), 1);
}

TEST_F(ServerExchangeTest, TransactionWhoseThirdStatementFailsLeavesNothing) {
    const auto session = sessionOf(port, "admin", "admin");
    // The third statement names a table that does not exist. Both earlier statements must be
    // undone.
    const auto failed =
        sql("execsqltransaction", session,
            {"insert into t_printtype (PrintTypeID, Counter) values ('X1', 0)",
             "update t_printtype set Counter = 99 where PrintTypeID = 'K'", "insert into t_nothing values (1)"});
    EXPECT_EQ(failed.attr("success"), "false");
    EXPECT_EQ(failed.retcode(), 4);
    // Two selects in one execsql give two records, one per statement, in order. Counter for K is
    // still 0, and the row count is still 2, so the 'X1' insert did not stay.
    const auto check = sql("execsql", session, {"select Counter from t_printtype where PrintTypeID = 'K'",
                                                "select count(*) as N from t_printtype"});
    ASSERT_EQ(check.records(), 2);
    EXPECT_EQ(check.record(0)->getAttrOr("Counter"), "0");
    EXPECT_EQ(check.record(1)->getAttrOr("N"), "2");
}

TEST_F(ServerExchangeTest, StatementsInANamelessHolderAreFoundToo) {
    auto request = bbs("execsql", sessionOf(port));
    // The SqlList sits inside an extra Holder element rather than directly under the request. The
    // server must still find the statement in it.
    request.request->spawn("Holder")->spawn("SqlList")->spawn("Sql")->setAttr("value", "select 1 as One");
    const auto answer = exchange(port, request);
    ASSERT_EQ(answer.records(), 1);
    EXPECT_EQ(answer.record(0)->getAttrOr("One"), "1");
}

TEST_F(ServerExchangeTest, AttachIsRefusedWithAClearFailure) {
    // The statement names a database file. The test expects retcode 5, a message naming ATTACH,
    // and no file created at that path.
    const auto answer = sql("execsql", sessionOf(port), {"ATTACH DATABASE '/tmp/tarnwickd-x.db' AS x"});
    EXPECT_EQ(answer.attr("success"), "false");
    EXPECT_EQ(answer.retcode(), 5);
    EXPECT_NE(answer.message().find("ATTACH"), std::string::npos) << answer.message();
    EXPECT_FALSE(std::filesystem::exists("/tmp/tarnwickd-x.db"));
}

TEST_F(ServerExchangeTest, TextComparisonFindsOtherAsciiCase) {
    const auto session = sessionOf(port, "admin", "admin");
    // Inserts 'ABC' so the lower-case filter below can only match it by ignoring ASCII case.
    ASSERT_TRUE(sql("execsql", session, {"insert into t_group (GroupID, DeleteFlag) values ('ABC', 0)"}).success());
    const std::string filter = "GroupID='abc'";
    const auto list = board("item_list", session, "group", &filter);
    ASSERT_EQ(list.records(), 1);
    EXPECT_EQ(list.record(0)->getAttrOr("GroupID"), "ABC");
}

TEST_F(ServerExchangeTest, PrintTypeCountersFromConcurrentConnectionsAreDistinctAndConsecutive) {
    const auto session = sessionOf(port);
    std::vector<std::future<long long>> counters;
    // Twenty calls run at the same time on one session. The lambdas capture by reference, and
    // every future is waited on below, before session or the fixture go away.
    for (int i = 0; i < 20; ++i) {
        counters.push_back(std::async(std::launch::async, [&] {
            auto request = bbs("getprinttypecount", session);
            request.request->spawn("PrintType")->setAttr("TypeName", "K");
            const auto answer = exchange(port, request);
            const GfxNode* printType = answer.node().getChild("PrintType");
            // Gives -1 when the answer has no PrintType child or no Counter. Repeated -1 values
            // would shrink the set and fail the size check.
            return printType ? std::stoll(printType->getAttrOr("Counter", "-1")) : -1LL;
        }));
    }
    std::set<long long> seen;
    for (auto& counter : counters) seen.insert(counter.get());
    // Twenty distinct values from 1 to 20 mean no counter was handed out twice and none was
    // skipped. This holds only because K's Counter starts at 0 in the demo data.
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 20);
}

TEST_F(ServerExchangeTest, UnknownPlotKindAnswersRetcode90011) {
    auto request = bbs("getprinttypecount", sessionOf(port));
    request.request->spawn("PrintType")->setAttr("TypeName", "NOPE");
    const auto answer = exchange(port, request);
    EXPECT_EQ(answer.attr("success"), "false");
    // An unknown TypeName must fail with retcode 90011.
    EXPECT_EQ(answer.retcode(), 90011);
}

TEST_F(ServerExchangeTest, UploadLandsInsideTheFilesFolderWhateverItsName) {
    TempFolder local;
    const auto source = local.path() / "drawing.tif";
    // Several MiB of bytes that differ from their neighbours: a piece lost or stored twice shows.
    std::string bytes(5 * 1024 * 1024 + 3, '\0');
    // Worked values: i=0 gives 0, i=1 gives 131, i=2 gives 262 & 0xff = 6. The size 5 MiB + 3 is
    // odd, so the data does not end on an even block boundary.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    std::ofstream(source, std::ios::binary) << bytes;
    auto request = bbs("ftp", sessionOf(port));
    GfxNode* file = request.request->spawn("param-list")->spawn("ftp-file");
    // The name and the svrTmpDir both point outside the files folder. The server must ignore both
    // for placement.
    file->setAttr("name", "../../x");
    file->setAttr("svrTmpDir", "/etc");
    // The third argument is the local file sent as the frame's attachment.
    const auto answer = exchange(port, request, source.string());
    ASSERT_TRUE(answer.success()) << answer.message();
    const std::filesystem::path stored = answer.attr("FilePath");
    const auto files = std::filesystem::canonical(data.root() / "files");
    // canonical resolves links on both paths before they are compared. The stored path must be
    // files/<one folder>/x, which is two parent steps below the files root.
    EXPECT_EQ(std::filesystem::canonical(stored).parent_path().parent_path(), files);
    EXPECT_EQ(stored.filename(), "x");
    std::ifstream storedFile(stored, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(storedFile), std::istreambuf_iterator<char>(), bytes.begin(),
                           bytes.end()));
    // Nothing named x may appear beside the data root, which is where "../../x" would have led.
    EXPECT_FALSE(std::filesystem::exists(data.root().parent_path() / "x"));
}

// Encodes a frame header for the given XML and attachment lengths and returns it as a string, so
// it can be sent raw.
std::string frameHeader(std::uint32_t xml, std::uint64_t attachment) {
    const auto bytes = dav::encodeFrameHeader({xml, attachment});
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(ServerExchangeTest, GarbageAndOversizedFramesCloseTheConnectionAndTheServerGoesOn) {
    // Three bad inputs: plain HTTP, an XML length one past kMaxFrameXmlLength, and an attachment
    // length of 2^62. Each uses its own connection, and the server must close every one of them.
    for (const auto& bytes : {std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n"),
                              frameHeader(dav::kMaxFrameXmlLength + 1, 0), frameHeader(10, 1ull << 62)}) {
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        connection.send(bytes);
        EXPECT_TRUE(connection.closedByServer());
    }
    // Checks the server still serves normal requests after refusing the bad frames.
    EXPECT_TRUE(login(port, "user1", "pass1").success());
}

TEST_F(ServerExchangeTest, FrameThatIsNotADocumentGetsAFailureAnswer) {
    RawConnection connection(port);
    // The header declares 12 bytes, the exact length of the text that follows, so the server gets
    // a whole frame. The test expects a reply starting "TWK1", not a closed connection.
    connection.send(frameHeader(12, 0) + "not xml at a");
    EXPECT_EQ(connection.receive(4), "TWK1");
}

TEST_F(ServerExchangeTest, UnknownServiceGetsAFailureAnswer) {
    // This request has no session. It expects retcode 1 and a message that names the unknown
    // service.
    const auto answer = exchange(port, makeRequest("BBS", "nosuchservice"));
    EXPECT_EQ(answer.retcode(), 1);
    EXPECT_NE(answer.message().find("nosuchservice"), std::string::npos);
}

TEST_F(ServerExchangeTest, LockIsServerWideAndGoesWithItsSession) {
    const auto first = sessionOf(port);
    const auto second = sessionOf(port, "admin", "admin");
    auto call = [&](const std::string& service, const std::string& session) {
        auto request = bbs(service, session);
        request.request->spawn("param-list");
        return exchange(port, request);
    };
    EXPECT_TRUE(call("lock", first).success());
    // While first holds the lock, second gets retcode 7. Logout of first releases the lock for
    // second.
    EXPECT_EQ(call("lock", second).retcode(), 7);
    EXPECT_TRUE(call("logout", first).success());
    EXPECT_TRUE(call("lock", second).success());
    EXPECT_TRUE(call("unlock", second).success());
}

TEST_F(ServerExchangeTest, ConfigurationPartsAsTheClientsReadThem) {
    auto part = [&](const std::string& name) {
        // These PMSSV requests carry no session.
        auto request = makeRequest("PMSSV", "getxmlparts");
        request.request->spawn("Config")->setAttr("name", name);
        return exchange(port, request);
    };
    EXPECT_EQ(part("SystemCoope").node().getChild("SystemCoope")->getAttrOr("CoopName"), "OTHER");
    EXPECT_EQ(part("SearchConfig").node().getChild("SearchConfig")->getAttrOr("Ext"), "tif,tiff,pdf");
    // KeepDir must name the data root's files folder, and LayoutDir its layouts folder, as plain
    // paths.
    EXPECT_EQ(part("KeepDir").node().getChild("KeepDir")->getText(), (data.root() / "files").string());
    EXPECT_EQ(part("DistFile").node().getChild("DistFile")->getAttrOr("LayoutDir"), (data.root() / "layouts").string());
    const auto conversions = part("ConvertToTiff");
    const GfxNode* convert = conversions.node().getChild("ConvertToTiff");
    ASSERT_NE(convert, nullptr);
    // Checks the second entry (index 1) under ConvertToTiff.
    EXPECT_EQ(convert->getChild(1)->getAttrOr("Type"), "TIFF");
    EXPECT_EQ(convert->getChild(1)->getChild("Extension")->getText(), "tif,tiff");
    // An unknown part name must fail with a non-empty message.
    const auto missing = part("NoSuchPart");
    EXPECT_EQ(missing.attr("success"), "false");
    EXPECT_FALSE(missing.message().empty());
}

TEST_F(ServerExchangeTest, ManagementServices) {
    const auto options = exchange(port, makeRequest("PMSSV", "getxml"));
    // The version attribute comes back hex-encoded. It is restored with gfxHexRestore, and then
    // only its first three characters are compared.
    EXPECT_EQ(gfxHexRestore(options.attr("version")).substr(0, 3), std::string(TARNWICKD_TEST_VERSION).substr(0, 3));

    auto dist = [&](const std::string& name) {
        auto request = makeRequest("PMSSV", "checkdistfile");
        request.request->spawn("CheckDistFile")->setAttr("Name", name);
        return exchange(port, request);
    };
    EXPECT_TRUE(dist("SOUHU1").success());
    EXPECT_EQ(dist("SOUHU9").retcode(), 90011);
    // A name that climbs out of the folder with ../ gets the same retcode as an unknown layout.
    EXPECT_EQ(dist("../server.xml").retcode(), 90011);

    auto catalogue = makeRequest("PMSSV", "printerafterproclist");
    catalogue.request->spawn("Printer")->setAttr("name", "DemoPlot 36");
    const auto list = exchange(port, catalogue);
    const GfxNode* entries = list.node().getChild("PrinterAfterProcList");
    ASSERT_NE(entries, nullptr);
    std::set<std::string> groups;
    // Collects the groupname of every entry. Comparing sets ignores order and repeats.
    for (int i = 0; i < entries->getChildSize(); ++i) groups.insert(entries->getChild(i)->getAttrOr("groupname"));
    EXPECT_EQ(groups, (std::set<std::string>{"STAPLE", "PUNCH", "FOLD", "PAPERFOLD", "BIN", "OUTPUTTRAY"}));
    // Entry names are hex-encoded too, so the first one is restored before it is compared.
    EXPECT_EQ(gfxHexRestore(entries->getChild(0)->getAttrOr("name")), "左上1箇所");

    const auto models = exchange(port, makeRequest("PMSSV", "getprinterlist"));
    EXPECT_EQ(models.node().getChild("PrinterList/Printer")->getAttrOr("Name"), "DemoPlot 36");
    const auto souhu = exchange(port, makeRequest("PMSSV", "getsouhulayoutlist"));
    EXPECT_EQ(souhu.node().getChild("SouhuLayoutList/Layout")->getAttrOr("Name"), "SOUHU1");

    const auto quillon = exchange(port, makeRequest("PMSSV", "logonquillon"));
    EXPECT_EQ(quillon.attr("success"), "false");
    // The demo data has no such service configured, so the call fails with "not configured" in its
    // message.
    EXPECT_NE(quillon.message().find("not configured"), std::string::npos);
}

TEST_F(ServerExchangeTest, SpoolDeletionPausesAndRestartRequeuesTheJobScreensDetails) {
    const auto session = sessionOf(port);
    ASSERT_TRUE(sql("execsql", session,
                    {"insert into t_detail (HeaderID, FileID, Status, PrinterID, OwnerID) values (1, 1, 6, 1, 2)",
                     "insert into t_detail (HeaderID, FileID, Status, PrinterID, OwnerID) values (1, 2, -1, 2, 2)",
                     "insert into t_detail (HeaderID, FileID, Status, PrinterID, OwnerID) values (1, 3, 3, 1, 2)"})
                    .success());
    auto spool = makeRequest("PMSSV", "deletespooldata");
    GfxNode* target = spool.request->spawn("DeleteSpool");
    target->setAttr("PrinterID", "1");
    // An empty OwnerID still counts just one row on printer 1. Its finished row (Status 3) is not
    // counted.
    target->setAttr("OwnerID", "");
    EXPECT_EQ(exchange(port, spool).attr("Count"), "1");

    auto restart = makeRequest("PMSSV", "restartprinter");
    // Restarting printer 2 counts only its one row, the one with Status -1.
    restart.request->spawn("PrinterIDList")->spawn("PrinterID")->setAttr("ID", "2");
    EXPECT_EQ(exchange(port, restart).attr("Count"), "1");

    const auto states = sql("execsql", session, {"select Status from t_detail order by ObjectID"});
    ASSERT_EQ(states.records(), 3);
    EXPECT_EQ(states.record(0)->getAttrOr("Status"), "7");  // paused
    EXPECT_EQ(states.record(1)->getAttrOr("Status"), "6");  // waiting again
    EXPECT_EQ(states.record(2)->getAttrOr("Status"), "3");  // finished: untouched
}

}  // namespace
}  // namespace tarnwickd::testing

namespace tarnwickd::testing {
namespace {

// Stopping the server while its last exchange is winding down must not hang: the
// stop may then hold the last reference to that exchange.
TEST(ServerStop, StopsWhileItsLastExchangeFinishes) {
    // A plain TEST has no suite setup, so the timeout is set here before any server starts.
    setenv("TARNWICK_SOCKET_TIMEOUT", "20", 1);
    // One folder is reused, and each round's server opens it again.
    const DemoDataFolder data;
    // Each round starts a server, makes one login, and destroys the server at the end of the loop
    // body. This repeats the stop right after an exchange 300 times.
    for (int round = 0; round < 300; ++round) {
        RunningServer server{data};
        ASSERT_TRUE(login(server.port(), "user1", "pass1").success()) << "round " << round;
    }
}

}  // namespace
}  // namespace tarnwickd::testing
