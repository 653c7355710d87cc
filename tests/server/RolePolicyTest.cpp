// The role policy over the wire, against the real tarnwickd: what a general user may
// change (own job rows, own patterns, own password) and may not (other users' rows,
// the master data, roles), and whose stored passwords it reads.

#include <gtest/gtest.h>

#include <cstdlib>

#include "WireClient.h"
#include "dezudozi/DezudoziCipher.h"
#include "support/DemoServer.h"

namespace tarnwickd::testing {
namespace {

using tarnwick_test::DemoServer;

// Sends one statement through the non-transactional execsql service on the given session and
// returns the answer without checking it.
Answer execsql(unsigned short port, const std::string& session, const std::string& statement) {
    auto request = makeRequest("BBS", "execsql", session);
    request.request->spawn("SqlList")->spawn("Sql")->setAttr("value", statement);
    return exchange(port, request);
}

// A record request: board (with filter, or object id and fields).
Answer record(unsigned short port, const std::string& service, const std::string& session, const std::string& table,
              const std::string& objectId, const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    // The service is the caller's choice (item_edit, item_delete, item_add, item_get); each field
    // pair becomes a field child whose content is the value.
    auto request = makeRequest("BBS", service, session);
    GfxNode* board = request.request->spawn("param-list")->spawn("board");
    board->setAttr("name", table);
    GfxNode* object = board->spawn("object");
    object->setAttr("id", objectId);
    for (const auto& [name, value] : fields) object->spawn("field", value)->setAttr("name", name);
    return exchange(port, request);
}

// Lists a board's records through item_list, with the filter passed as a condition text.
Answer list(unsigned short port, const std::string& session, const std::string& table, const std::string& filter) {
    auto request = makeRequest("BBS", "item_list", session);
    GfxNode* board = request.request->spawn("param-list")->spawn("board");
    board->setAttr("name", table);
    board->setAttr("filter", filter);
    return exchange(port, request);
}

// Each test gets its own DemoServer; members are built in declaration order, so server must stay
// above port, and port above the two sessions that sign in on it.
class RolePolicyTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture and its server are made, so every server in the suite
    // starts with the variable set.
    static void SetUpTestSuite() { setenv("TARNWICK_SOCKET_TIMEOUT", "30", 1); }

    DemoServer server;
    unsigned short port = static_cast<unsigned short>(server.port());
    std::string general = sessionOf(port);
    std::string admin = sessionOf(port, "admin", "admin");

    // Job rows of each user: a header and a printed detail owned by admin (1), and by user1 (2).
    void SetUp() override {
        // Admin's rows come first; each header gets GroupID 1 and each detail HeaderID 1 with
        // Status 3, the state the receipt cases select on.
        for (const std::string owner : {"1", "2"}) {
            const std::string& session = owner == "1" ? admin : general;
            ASSERT_TRUE(execsql(port, session,
                                "insert into t_header (OwnerID, ModifyID, ModifyTime, DeleteFlag, GroupID) values (" +
                                    owner + ", 1, getdate(), 0, 1)")
                            .success());
            ASSERT_TRUE(execsql(port, session,
                                "insert into t_detail (OwnerID, ModifyID, ModifyTime, DeleteFlag, HeaderID, Status) "
                                "values (" + owner + ", 1, getdate(), 0, 1, 3)")
                            .success());
        }
    }
};

// name becomes the test name; when generalMay is false the general session must get retcode 5 with
// 拒否 in its message, and admin must succeed in every case.
struct Change {
    const char* name;
    std::string sql;
    bool generalMay;
};

class RolePolicyStatements : public RolePolicyTest, public ::testing::WithParamInterface<Change> {};

TEST_P(RolePolicyStatements, GeneralUsersChangeTheirOwnRowsAndAdministratorsEverything) {
    // The general user goes first and admin then runs the same statement, so an allowed insert
    // such as OwnPattern's is executed twice.
    const auto asGeneral = execsql(port, general, GetParam().sql);
    if (GetParam().generalMay) {
        EXPECT_TRUE(asGeneral.success()) << asGeneral.message();
    } else {
        EXPECT_EQ(asGeneral.retcode(), 5) << asGeneral.message();
        EXPECT_NE(asGeneral.message().find("拒否"), std::string::npos) << asGeneral.message();
    }
    const auto asAdmin = execsql(port, admin, GetParam().sql);
    EXPECT_TRUE(asAdmin.success()) << asAdmin.message();
}

// The receipt cases contrast: OrderStatus 3 on another user's header passes but fails once
// ServerStatus is added, and Status 12 on another user's Status 3 detail passes while Status 8 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RolePolicyStatements,
    ::testing::Values(
        Change{"OwnJobRow", "update t_header set ServerStatus = 1 where OwnerID = 2", true},
        Change{"OwnPattern",
               "INSERT INTO t_pattern (OwnerID, ModifyID, ModifyTime, PatternID, UniqueID, GroupID, ShowFlag) "
               "VALUES (2, 2, getdate(), 'mine', '9', 1, 0)",
               true},
        Change{"AnotherUsersJobRow", "update t_header set ServerStatus = 1 where OwnerID = 1", false},
        Change{"EveryJobRow", "update t_header set ServerStatus = 1", false},
        Change{"JobRowGivenAway", "update t_header set OwnerID = 1 where OwnerID = 2", false},
        Change{"JobRowInAnotherUsersName",
               "insert into t_detail (OwnerID, ModifyID, ModifyTime, DeleteFlag, HeaderID) values (1, 1, getdate(), 0, 1)",
               false},
        // A receiving department records its receipt on jobs of others, and nothing more.
        Change{"ReceiptOfAnotherUsersPrintedDetail",
               "update t_detail set Status = 12, ModifyTime = getdate() where OwnerID = 1 and Status = 3", true},
        Change{"ReceiptOfAnotherUsersJob",
               "update t_header set OrderStatus = 3, ModifyTime = getdate() where OwnerID = 1", true},
        Change{"AnotherUsersDetailCancelled", "update t_detail set Status = 8 where OwnerID = 1", false},
        Change{"ReceiptOfAnotherUsersJobAndMore",
               "update t_header set OrderStatus = 3, ServerStatus = 1 where OwnerID = 1", false},
        Change{"SharedPatternOfAnother", "delete from t_pattern where UniqueID = '1'", false},
        Change{"MasterData", "update t_group set Profile = 'x' where ObjectID = 1", false},
        Change{"MasterDataInsert", "insert into t_printtype (PrintTypeID, Counter) values ('Z', 0)", false},
        Change{"OwnRole", "update t_user set IsAdmin = 1 where ObjectID = 2", false},
        Change{"AnotherUsersPassword", "update t_user set LoginKey = 'x' where ObjectID = 1", false}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// The order matters: user 2's password is changed to new-pass first, which the later login then
// depends on, and admin's IsAdmin edit comes last.
TEST_F(RolePolicyTest, RecordServicesHoldGeneralUsersToTheSameRules) {
    const std::string newKey = dezudozi::encodePassword("new-pass");
    EXPECT_TRUE(record(port, "item_edit", general, "user", "2", {{"LoginKey", newKey}}).success());
    EXPECT_EQ(record(port, "item_edit", general, "user", "2", {{"IsAdmin", "1"}}).retcode(), 5);
    EXPECT_EQ(record(port, "item_edit", general, "user", "1", {{"LoginKey", newKey}}).retcode(), 5);
    EXPECT_EQ(record(port, "item_delete", general, "pattern", "1").retcode(), 5);
    EXPECT_EQ(record(port, "item_add", general, "printtype", "", {{"PrintTypeID", "Z"}}).retcode(), 5);
    // An added pattern naming another OwnerID is refused, while the same add without OwnerID, just
    // below, succeeds.
    EXPECT_EQ(record(port, "item_add", general, "pattern", "", {{"OwnerID", "1"}, {"PatternID", "x"}}).retcode(), 5);
    EXPECT_TRUE(record(port, "item_add", general, "pattern", "", {{"PatternID", "x"}}).success());
    EXPECT_TRUE(login(port, "user1", "new-pass").success());
    EXPECT_TRUE(record(port, "item_edit", admin, "user", "2", {{"IsAdmin", "1"}}).success());
}

TEST_F(RolePolicyTest, GeneralUsersReadTheirOwnPasswordOnly) {
    const auto users = list(port, general, "user", "DeleteFlag = 0 ORDER BY ObjectID");
    // Ordered by ObjectID, so record 0 is admin's row (1) and record 1 is user1's (2).
    ASSERT_EQ(users.records(), 2);
    // getAttr returning nullptr means the attribute is left out of the record, not sent empty.
    EXPECT_EQ(users.record(0)->getAttr("LoginKey"), nullptr);
    EXPECT_EQ(users.record(1)->getAttrOr("LoginKey"), dezudozi::encodePassword("pass1"));
    EXPECT_EQ(record(port, "item_get", general, "user", "1").record(0)->getAttr("LoginKey"), nullptr);
    // Not even a condition can probe another user's password.
    EXPECT_EQ(list(port, general, "user", "ObjectID = 1 AND LoginKey IS NOT NULL").records(), 0);
    const auto selected = execsql(port, general, "select ObjectID, LoginKey from t_user where LoginKey like '%'");
    // No row comes back at all, not even user1's own, whose key also matches '%'.
    EXPECT_EQ(selected.records(), 0);
    // Admin still reads user1's stored key, the encoded form of pass1.
    EXPECT_EQ(list(port, admin, "user", "ObjectID = 2").record(0)->getAttrOr("LoginKey"),
              dezudozi::encodePassword("pass1"));
}

}  // namespace
}  // namespace tarnwickd::testing
