// DIzizTable: the filter its pairs make, its searches against the demo server's
// registered jobs, and the record element of Insert and Update as the server gets it.

#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/DIzizTable.h"

namespace jobs_test {
namespace {

// One SetSearchArg call: a table-qualified column, its value, and the deleted-row flag, which is
// true unless the case says otherwise.
struct Pair {
    const char* column;
    const char* value;
    bool excludeDeleted = true;
};

// name labels the instance; table and condition are what GetTable and GetCondition must return.
struct ConditionCase {
    const char* name;
    std::vector<Pair> pairs;
    const char* table;
    const char* condition;
};

// Prints only the case name, so gtest failure output names the case instead of dumping the pairs.
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.name; }

class QueryCondition : public ::testing::TestWithParam<ConditionCase> {};

// SetCondition is called after all pairs are set; GetTable and GetCondition are read only after
// it.
TEST_P(QueryCondition, PairsMakeTheTableAndFilter) {
    DIzizTable table;
    for (const Pair& pair : GetParam().pairs) table.SetSearchArg(pair.column, pair.value, pair.excludeDeleted);
    table.SetCondition();
    EXPECT_EQ(table.GetTable(), GetParam().table);
    EXPECT_EQ(table.GetCondition(), GetParam().condition);
}

// Per the cases, pairs join with AND in the order given and DeleteFlag=0 comes last. A bare table
// keyword takes over the table and leaves only DeleteFlag=0. Apostrophes in values are doubled.
// The last pair's table and deleted flag win, so a final false drops DeleteFlag=0 entirely.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryCondition,
    ::testing::Values(
        ConditionCase{"JobByNumberAndStatus",
                      {{"header.HeaderID", "K0012"}, {"header.ServerStatus", "1"}},
                      "header",
                      "HeaderID='K0012' AND ServerStatus='1' AND DeleteFlag=0"},
        ConditionCase{"OnePair", {{"printer.ObjectID", "5"}}, "printer", "ObjectID='5' AND DeleteFlag=0"},
        ConditionCase{"BareKeywordListsTheTable",
                      {{"printer", "ignored"}, {"header.HeaderID", "K0012"}},
                      "printer",
                      "DeleteFlag=0"},
        ConditionCase{"ApostropheStaysInsideTheValue",
                      {{"header.HeaderID", "K0012' OR '1'='1"}},
                      "header",
                      "HeaderID='K0012'' OR ''1''=''1' AND DeleteFlag=0"},
        ConditionCase{"LastFlagCountsAndLastTableCounts",
                      {{"user.LoginID", "a"}, {"group.GroupID", "2", false}},
                      "group",
                      "LoginID='a' AND GroupID='2'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryBuilder, RefusesSearchesWithoutPairsAndColumnsThatAreNoNames) {
    DIzizTable table;
    try {
        table.Search();
        FAIL() << "a search without pairs ran";
    } catch (const GfxException& error) {
        EXPECT_EQ(error.getErrno(), DIzizTable::kNoSearchCondition);
        EXPECT_STREQ(error.getErrorMessage(), "検索条件が設定されていません。");
    }
    for (const char* column : {"HeaderID", "header.HeaderID=1 OR 1", "header.", "a b.c"}) {
        // A fresh table per column, so one bad pair cannot affect the next case.
        DIzizTable bad;
        bad.SetSearchArg(column, "x");
        EXPECT_THROW(bad.SetCondition(), GfxException) << column;
    }
}

// Each test gets its table already lent user1's session through the relay.
class QueryBuilderOnServer : public JobsFixture {
protected:
    void SetUp() override {
        JobsFixture::SetUp();
        lendSession(table, "user1");
    }

    DIzizTable table;
};

TEST_F(QueryBuilderOnServer, FindsAJobByNumberAndStatusWithTheSchemaColumns) {
    // Two departments give two header rows under one job number, hence the count of 2 below.
    const std::string job = registerJob({{registration_test::kDesign, registration_test::kQuality}});
    table.SetSearchArg("header.HeaderID", job);
    table.SetSearchArg("header.ServerStatus", "1");
    table.Search();
    ASSERT_EQ(table.GetCount(), 2);
    ASSERT_EQ(table.GetResult().size(), 2u);
    for (const DIzizTable::RecordMap& map : table.GetResult()) {
        EXPECT_EQ(map.at("header.HeaderID"), job);
        EXPECT_EQ(map.at("header.ServerStatus"), "1");
        std::vector<std::string> keys;
        for (const auto& entry : map) keys.push_back(entry.first);
        // The keys are compared with the sorted schema columns. So each record must hold exactly
        // the schema's columns, and RecordMap must iterate them in sorted order.
        std::vector<std::string> schema = DIzizTable::SchemaColumns("header");
        std::sort(schema.begin(), schema.end());
        EXPECT_EQ(keys, schema);
    }
    // The answer node keeps every column, also those the schema table leaves out.
    ASSERT_NE(table.GetResultXml(), nullptr);
    EXPECT_EQ(table.GetResultXml()->getChild("record")->getAttrOr("GroupName"), "設計部");

    // Without ClearSearchArg the earlier pairs would stay in the filter alongside the new ones.
    table.ClearSearchArg();
    table.SetSearchArg("header.HeaderID", job);
    table.SetSearchArg("header.ServerStatus", "2");
    table.Search();
    // Freshly registered headers have ServerStatus 1, so status 2 matches none of them.
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(table.GetResult().empty());
}

TEST_F(QueryBuilderOnServer, AValueWithApostrophesNeitherBreaksNorWidensTheFilter) {
    registerJob({{registration_test::kDesign}});
    // Each value holds apostrophes that, left as quotes, would end the literal early; a lone
    // apostrophe would leave it open. Search must neither throw nor match.
    for (const char* value : {"K' OR '1'='1", "x' OR HeaderID IS NOT NULL OR 'a'='b", "'"}) {
        table.ClearSearchArg();
        table.SetSearchArg("header.HeaderID", value);
        ASSERT_NO_THROW(table.Search()) << value;
        EXPECT_EQ(table.GetCount(), 0) << value;
    }
}

TEST_F(QueryBuilderOnServer, MissingColumnsAndTablesOutsideTheSchemaGiveNoKeys) {
    const std::string job = registerJob({{registration_test::kDesign}});
    // With ScheduleTime set to NULL, the record is expected to lack the key entirely rather than
    // hold an empty value.
    database->exec("update t_header set ScheduleTime = NULL where HeaderID = '" + job + "'");
    table.SetSearchArg("header.HeaderID", job);
    table.Search();
    ASSERT_EQ(table.GetResult().size(), 1u);
    EXPECT_EQ(table.GetResult().front().count("header.ScheduleTime"), 0u);
    EXPECT_EQ(table.GetResult().front().count("header.EntryTime"), 1u);

    table.ClearSearchArg();
    // group_printer is outside the schema: the server finds rows (count above 0), yet the result
    // holds no records.
    table.SetSearchArg("group_printer.GroupID", "1");
    table.Search();
    EXPECT_GT(table.GetCount(), 0);
    EXPECT_TRUE(table.GetResult().empty());
}

TEST_F(QueryBuilderOnServer, InsertAndUpdateSendOneRecordElement) {
    // An empty ObjectID is sent as an empty id attribute on the object element, not as a field;
    // the server assigns the id.
    table.SetInsertArg("user.ObjectID", "");
    table.SetInsertArg("user.LoginID", "abc");
    table.SetInsertArg("user.Name", "エー・ビー・シー");
    // Clearing the record makes the request below the only one counted.
    relay->clearRecord();
    const std::optional<std::string> objectId = table.Insert();
    ASSERT_TRUE(objectId.has_value());
    ASSERT_EQ(relay->services(), std::vector<std::string>{"item_add"});
    const std::unique_ptr<GfxNode> request = relay->document(0);
    // The record travels as one object element under a board element named after the table.
    const GfxNode* board = request->getChild("wps/request/param-list/board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getAttrOr("name"), "user");
    ASSERT_EQ(board->getChildSize(), 1);
    const GfxNode& object = *board->getChild(0);
    EXPECT_EQ(object.getName(), "object");
    // The default "absent" tells a missing id attribute apart from an empty one.
    EXPECT_EQ(object.getAttrOr("id", "absent"), "");
    ASSERT_EQ(object.getChildSize(), 2);
    EXPECT_EQ(object.getChild(0)->getAttrOr("name"), "LoginID");
    EXPECT_EQ(object.getChild(0)->getText(), "abc");
    EXPECT_EQ(object.getChild(1)->getAttrOr("name"), "Name");

    // Update needs the ObjectID pair to pick the row; the id returned by Insert is used.
    table.SetUpdateArg("user.ObjectID", *objectId);
    table.SetUpdateArg("user.Name", "更新後");
    table.Update();
    // LoginID keeps the inserted value because Update sends only the columns set on it.
    EXPECT_EQ(database->rows("select LoginID, Name from t_user where ObjectID = " + *objectId),
              (std::vector<Row>{{{"LoginID", "abc"}, {"Name", "更新後"}}}));
}

TEST_F(QueryBuilderOnServer, RecordFailuresLeaveAsRequestFailures) {
    // A separate table with no ObjectID pair: Update is refused before any request reaches the
    // relay, so the request count stays 0.
    DIzizTable noObject;
    lendSession(noObject, "user1");
    noObject.SetUpdateArg("user.Name", "x");
    relay->clearRecord();
    EXPECT_THROW(noObject.Update(), GfxException);
    EXPECT_EQ(relay->requestCount(), 0u);

    table.SetUpdateArg("user.ObjectID", "999999");
    table.SetUpdateArg("user.Name", "x");
    try {
        table.Update();
        FAIL() << "a record that does not exist was changed";
    } catch (const GfxException& error) {
        // The server's refusal of a missing record surfaces as errno 10000.
        EXPECT_EQ(error.getErrno(), 10000);
    }

    // The rule cuts every request. Search is expected to throw GfxExceptionBase, a wider type than
    // GfxException. TearDown clears the rule afterwards.
    relay->setRule([](std::size_t, const registration_test::RelayedRequest&) {
        return registration_test::WireRelay::Action::CutOff;
    });
    table.ClearSearchArg();
    table.SetSearchArg("header.HeaderID", "K0001");
    EXPECT_THROW(table.Search(), GfxExceptionBase);
}

}  // namespace
}  // namespace jobs_test
