/*
 * Runs SQL texts through BatchRunner and RecordStore against a fresh demo database for each test.
 * Each batch goes to runner.run with a mode and a caller, and a RowList gathers the rows of its
 * selects. runBatch then packs the returned BatchResult and those rows into one Outcome. The
 * checks cover both transaction modes, row order, refusal of statements that reach outside the
 * tables, the deadline that interrupts a runaway query, and the reads and writes allowed in record
 * filters. countOf reads row counts back through the same runner, so every count reflects what the
 * batch left behind.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "DemoServer.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "sql/BatchRunner.h"
#include "sql/RecordStore.h"

namespace tarnwickd::sql {
namespace {

using namespace std::chrono_literals;

// Caller with id 1 and the Administrator role, used by default for every batch and listing here.
const policy::Caller kAdministrator{1, policy::Role::Administrator};

// A batch's outcome with its rows kept.
struct Outcome : BatchResult {
    // The rows of every select, moved out of the RowList after the run. ok(), failure and message
    // come from the BatchResult base.
    std::vector<ResultRow> rows;
};

Outcome runBatch(const BatchRunner& runner, const std::vector<std::string>& texts, BatchMode mode,
                 const policy::Caller& caller = kAdministrator) {
    RowList rows;
    // The aggregate is built from run's result with empty rows, and the collected rows are moved
    // in only after run has returned.
    Outcome outcome{runner.run(texts, mode, caller, rows), {}};
    outcome.rows = std::move(rows.rows);
    return outcome;
}

// Same gathering pattern for RecordStore::list. The filter may be null, meaning no filter, as
// count is called with nullptr below.
std::vector<ResultRow> listed(const RecordStore& records, const db::TableDefinition& table, const std::string* filter,
                              const policy::Caller& caller = kAdministrator) {
    RowList rows;
    records.list(table, filter, caller, rows);
    return std::move(rows.rows);
}

// The members must stay in this order, since each one is built from the one before: the demo
// folder, then the database on its file, then a runner with a 5 second deadline.
class BatchRunnerTest : public ::testing::Test {
protected:
    testing::DemoDataFolder data;
    db::Database database{data.folder().databaseFile().string()};
    BatchRunner runner{database, 5s};

    Outcome run(const std::vector<std::string>& texts, BatchMode mode) { return runBatch(runner, texts, mode); }

    long long countOf(const std::string& table) {
        const auto result = run({"select count(*) as N from " + table}, BatchMode::AllOrNothing);
        EXPECT_TRUE(result.ok()) << result.message;
        // Reads the first column of the first row. .at throws if the count query returned no row.
        return std::stoll(*result.rows.at(0).at(0).second);
    }
};

// In AllOrNothing mode the failing third text undoes the two inserts before it. The count stays at
// the demo data's 2, and the message names the failing text by its position ("3 番目").
TEST_F(BatchRunnerTest, FailedStatementUndoesTheWholeTransaction) {
    const auto result = run({"insert into t_printtype (PrintTypeID, Counter) values ('A', 0)",
                                    "insert into t_printtype (PrintTypeID, Counter) values ('B', 0)",
                                    "insert into t_no_such_table (X) values (1)"},
                                   BatchMode::AllOrNothing);
    EXPECT_EQ(result.failure, BatchFailure::Failed);
    EXPECT_NE(result.message.find("3 番目"), std::string::npos) << result.message;
    EXPECT_EQ(countOf("t_printtype"), 2);
}

// In KeepEarlier mode the count is 2 demo rows + A = 3. The second text fails at its second
// statement, so its B insert is undone with it, and C is never run.
TEST_F(BatchRunnerTest, WithoutTransactionTheStatementsBeforeAFailureStay) {
    const auto result = run({"insert into t_printtype (PrintTypeID, Counter) values ('A', 0)",
                                    "insert into t_printtype (PrintTypeID, Counter) values ('B', 0); "
                                    "insert into t_no_such_table (X) values (1)",
                                    "insert into t_printtype (PrintTypeID, Counter) values ('C', 0)"},
                                   BatchMode::KeepEarlier);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(countOf("t_printtype"), 3);  // A stays; the failing text (B) is undone whole; C never ran
}

// The insert adds no row set, so the two selects give exactly two, in order. Each row pairs a
// column name with its value.
TEST_F(BatchRunnerTest, ReturnsTheRowsOfEverySelectInOrder) {
    const auto result = run({"insert into t_printtype (PrintTypeID, Counter) values ('Z', 7)",
                                    "select PrintTypeID, Counter from t_printtype where PrintTypeID = 'Z'",
                                    "select 'second' as Which"},
                                   BatchMode::AllOrNothing);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].at(1).first, "Counter");
    EXPECT_EQ(result.rows[0].at(1).second, "7");
    EXPECT_EQ(result.rows[1].at(0).second, "second");
}

// The first text commits Counter 5 for 'K', and the second rolls its own update back. Ordered by
// ObjectID, the demo rows read 5 then 0.
TEST_F(BatchRunnerTest, ExplicitTransactionWordsInOneTextRunAsOneUnit) {
    const auto result = run({"BEGIN TRANSACTION;\nupdate t_printtype set Counter = 5 where "
                                    "PrintTypeID = 'K';\nCOMMIT TRANSACTION",
                                    "BEGIN TRANSACTION;\nupdate t_printtype set Counter = 9 where "
                                    "PrintTypeID = 'TEST';\nROLLBACK TRANSACTION",
                                    "select Counter from t_printtype order by ObjectID"},
                                   BatchMode::KeepEarlier);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].at(0).second, "5");
    EXPECT_EQ(result.rows[1].at(0).second, "0");
}

// 'abc' finds the stored 'ABC', so the comparison ignores ASCII case.
TEST_F(BatchRunnerTest, TextComparisonIgnoresAsciiCase) {
    const auto result = run({"insert into t_group (GroupID) values ('ABC')",
                                    "select GroupID from t_group where GroupID='abc'"},
                                   BatchMode::AllOrNothing);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].at(0).second, "ABC");
}

TEST_F(BatchRunnerTest, GetdateIsTheServerTimeInTheClientsDateForm) {
    const auto result = run({"select getdate() as Now, GetDate() as Again"}, BatchMode::KeepEarlier);
    ASSERT_TRUE(result.ok()) << result.message;
    const std::string& now = *result.rows[0].at(0).second;
    const std::string form = "dddd/dd/dd dd:dd:dd.ddd";
    ASSERT_EQ(now.size(), form.size()) << now;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // The cast to unsigned char keeps isdigit defined for bytes above 127. Each 'd' must be a
        // digit, and every other character must match exactly.
        const bool matches = form[i] == 'd' ? std::isdigit(static_cast<unsigned char>(now[i])) != 0 : now[i] == form[i];
        EXPECT_TRUE(matches) << now;
    }
}

class RefusedStatement : public BatchRunnerTest, public ::testing::WithParamInterface<const char*> {};

// The refused statement comes second, yet the first insert does not stay even in KeepEarlier mode,
// so the count stays 2. The whole batch is checked before anything runs.
TEST_P(RefusedStatement, RefusesTheWholeBatchBeforeRunningAnything) {
    const auto result = run({"insert into t_printtype (PrintTypeID, Counter) values ('A', 0)", GetParam()},
                                   BatchMode::KeepEarlier);
    EXPECT_EQ(result.failure, BatchFailure::Refused) << result.message;
    EXPECT_NE(result.message.find("拒否"), std::string::npos) << result.message;
    EXPECT_EQ(countOf("t_printtype"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    OutsideTheDatabase, RefusedStatement,
    ::testing::Values("ATTACH DATABASE '/tmp/tarnwickd-attached.db' AS other", "attach '/tmp/x.db' as x",
                      "PRAGMA writable_schema = 1", "VACUUM INTO '/tmp/tarnwickd-copy.db'",
                      "select load_extension('/tmp/evil.so')", "select * from sqlite_master",
                      "select * from pragma_table_info('t_user')", "CREATE TABLE t_extra (a)",
                      "DROP TABLE t_user", "SAVEPOINT mine"));

TEST(BatchRunnerDeadline, RunawayQueryIsInterrupted) {
    testing::DemoDataFolder data;
    db::Database database(data.folder().databaseFile().string());
    // A deadline short enough for the runaway query below.
    const BatchRunner runner(database, 200ms);
    // The recursive CTE has no end condition, so only the deadline stops it, and that is reported
    // as TimedOut.
    const auto result = runBatch(runner, 
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"},
        BatchMode::AllOrNothing);
    EXPECT_EQ(result.failure, BatchFailure::TimedOut) << result.message;
}

class RecordFilterTest : public BatchRunnerTest {
protected:
    RecordStore records{database, 5s};
    // The t_user definition, taken from the schema and dereferenced without a check.
    const db::TableDefinition& users = *db::findTable("t_user");
};

TEST_F(RecordFilterTest, FilterMayOnlyRead) {
    // A copy of each filter is kept so that its address can be passed to listed.
    for (const std::string filter : {"1=1; DELETE FROM t_user", "1=1 UNION SELECT * FROM sqlite_master"}) {
        // A second statement, or a UNION that reaches sqlite_master, makes list throw RecordError.
        // Afterwards the demo's two users are still there.
        EXPECT_THROW(listed(records, users, &filter), RecordError) << filter;
    }
    EXPECT_EQ(records.count(users, nullptr, kAdministrator), 2);
}

TEST_F(RecordFilterTest, AddBindsValuesAndRefusesUnknownColumns) {
    // The value containing a single quote is bound rather than spliced into the text, so it is
    // stored as given.
    const long long id = records.add(users, {{"LoginID", "o'brien"}, {"Name", "O'Brien"}}, kAdministrator);
    const std::string filter = "LoginID='O''BRIEN'";
    // The filter doubles the quote and changes the case, and still finds exactly that row. Its
    // first column holds the id that add returned.
    const auto rows = listed(records, users, &filter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).second, std::to_string(id));
    EXPECT_THROW(records.add(users, {{"NoSuchColumn", "x"}}, kAdministrator), RecordError);
    // ObjectID is refused as a column to set, like an unknown column.
    EXPECT_THROW(records.add(users, {{"ObjectID", "99"}}, kAdministrator), RecordError);
}

}  // namespace
}  // namespace tarnwickd::sql
