/*
 * translateDialect rewrites client statement texts into the spelling SQLite reads the same way.
 * splitStatements cuts a batch at its top-level semicolons, and adaptStatement sorts one statement
 * into a kind, translates it, and gives a refusal reason where it must be refused. adaptStatements
 * does the same for a whole batch read once. The tests pin the exact translated texts, and they
 * require the batch form to agree, piece by piece, with splitting first and then adapting each
 * piece.
 */
#include <gtest/gtest.h>

#include "sql/Dialect.h"

namespace tarnwickd::sql {
namespace {

// A client text paired with the exact SQLite text expected, spacing included.
struct Translation {
    const char* clientText;
    const char* sqliteText;
};

class DialectTranslation : public ::testing::TestWithParam<Translation> {};

TEST_P(DialectTranslation, RewritesOnlyWhatSqliteReadsDifferently) {
    // The comparison is exact, so the spaces left where TOP was cut out are part of each
    // expectation.
    EXPECT_EQ(translateDialect(GetParam().clientText), GetParam().sqliteText);
}

// TOP n, with or without parentheses and also after distinct, is removed, and LIMIT n is added at
// the end, before any trailing semicolon. "delete t" gains FROM, "= ANY (" becomes IN, "<> ALL"
// becomes NOT IN, and the N prefix of a text is dropped. A bare result column gets an AS alias
// with its last name part as written. Columns already aliased, and t.*, are left unchanged, and
// getdate() passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    ClientStatements, DialectTranslation,
    ::testing::Values(
        Translation{"select TOP 1 ObjectID from t_file where A = 1 order by ModifyTime DESC ,objectID DESC",
                    "select  ObjectID AS \"ObjectID\" from t_file where A = 1 order by ModifyTime DESC ,objectID DESC LIMIT 1"},
        Translation{"SELECT  top 1000  t_header.ObjectID FROM t_header ", "SELECT    t_header.ObjectID AS \"ObjectID\" FROM t_header LIMIT 1000 "},
        Translation{"SELECT TOP 1000 COUNT(*) AS CNT FROM t", "SELECT  COUNT(*) AS CNT FROM t LIMIT 1000"},
        Translation{"select distinct top (5) a from t;", "select distinct  a AS \"a\" from t LIMIT 5;"},
        Translation{"delete t_printer_afterProc_matrix where DetailID = 5",
                    "delete FROM t_printer_afterProc_matrix where DetailID = 5"},
        Translation{"delete from m_group_printer Where GroupID =3", "delete from m_group_printer Where GroupID =3"},
        Translation{"update t set a=1 where t.ObjectID = ANY ( select HeaderID from d )",
                    "update t set a=1 where t.ObjectID IN  ( select HeaderID from d )"},
        Translation{"select a from t where a <> ALL (select b from u)", "select a AS \"a\" from t where a NOT IN  (select b from u)"},
        Translation{"select N'設計部' as x", "select '設計部' as x"},
        // Result columns keep the query's spelling, as the clients read them.
        Translation{"select t_header.headerID, status, count(*) as N, t.* from t_header",
                    "select t_header.headerID AS \"headerID\", status AS \"status\", count(*) as N, t.* from t_header"},
        // Quoted text is never touched, whatever it looks like.
        Translation{"select 'TOP 1 = ANY (x)' as t, 'it''s' as u", "select 'TOP 1 = ANY (x)' as t, 'it''s' as u"},
        Translation{"select getdate() as LastUpdateTime", "select getdate() as LastUpdateTime"}));

TEST(DialectSplit, SplitsAtSemicolonsOutsideQuotesAndDropsEmptyStatements) {
    const auto statements =
        splitStatements("BEGIN TRANSACTION;\nupdate t set a='x;y';\n-- note; here\n;update u set b=1;  ");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0], "BEGIN TRANSACTION");
    EXPECT_EQ(statements[1], "\nupdate t set a='x;y'");
    EXPECT_EQ(statements[2], "update u set b=1");
}

// The batch runner reads a batch once; what it gets must be what splitting and then
// adapting each statement gives.
TEST(DialectSplit, ABatchReadOnceAdaptsLikeItsStatementsOneByOne) {
    const std::string batch =
        "BEGIN TRANSACTION;\nselect TOP 1 t_header.headerID from t_header where s='x;y' order by 1;"
        "delete t where id = ANY (select 1);-- note; here\n;PRAGMA x;  insert into t values (N'z');;";
    const auto pieces = splitStatements(batch);
    // Each adapted element must match adaptStatement of the matching split piece in kind, text and
    // refusal reason.
    const auto adapted = adaptStatements(batch);
    ASSERT_EQ(adapted.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto one = adaptStatement(pieces[i]);
        EXPECT_EQ(adapted[i].kind, one.kind) << pieces[i];
        EXPECT_EQ(adapted[i].text, one.text) << pieces[i];
        EXPECT_EQ(adapted[i].refusal, one.refusal) << pieces[i];
    }
}

struct Classification {
    const char* text;
    StatementKind kind;
};

class DialectClassification : public ::testing::TestWithParam<Classification> {};

TEST_P(DialectClassification, SortsStatementsForTheBatchRunner) {
    const auto adapted = adaptStatement(GetParam().text);
    EXPECT_EQ(adapted.kind, GetParam().kind) << GetParam().text;
    // Any refused statement must carry a non-empty reason, which the batch runner can report.
    if (adapted.kind == StatementKind::Refused) {
        EXPECT_FALSE(adapted.refusal.empty());
    }
}

// Leading blanks are skipped, and "tran" counts as the start of a transaction. A plain ROLLBACK
// TRANSACTION is a Rollback, but "rollback to" a savepoint is refused, like the savepoint itself.
INSTANTIATE_TEST_SUITE_P(
    Statements, DialectClassification,
    ::testing::Values(Classification{"select 1", StatementKind::Read},
                      Classification{"  insert into t (a) values (1)", StatementKind::Write},
                      Classification{"BEGIN TRANSACTION", StatementKind::Begin},
                      Classification{"begin tran", StatementKind::Begin},
                      Classification{"COMMIT TRANSACTION", StatementKind::Commit},
                      Classification{"ROLLBACK TRANSACTION", StatementKind::Rollback},
                      Classification{"ATTACH DATABASE '/tmp/x.db' AS x", StatementKind::Refused},
                      Classification{"detach x", StatementKind::Refused},
                      Classification{"PRAGMA writable_schema=1", StatementKind::Refused},
                      Classification{"VACUUM INTO '/tmp/copy.db'", StatementKind::Refused},
                      Classification{"drop table t_user", StatementKind::Refused},
                      Classification{"SAVEPOINT s", StatementKind::Refused},
                      Classification{"rollback to s", StatementKind::Refused}));

}  // namespace
}  // namespace tarnwickd::sql
