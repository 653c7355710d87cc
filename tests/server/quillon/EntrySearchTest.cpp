// The document-server search of the CSV search screen, as the client sends it:
// a SearchQuillon condition with one SearchInfomartion per CSV row.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "DocumentServerClient.h"

namespace quillon_test {
namespace {

// One search key of the condition: the attribute alias, its data type and the match word.
// condition copies them into the numbered SearchAttr, SearchType and SearchItti attributes. A
// value-initialised Key holds null pointers, and condition reads the second key only when a
// relation is given.
struct Key {
    const char* attribute;
    const char* type;
    const char* match;
};

// The condition the client builds from its QUILLON search settings.
std::unique_ptr<GfxNode> condition(const Key& first, const char* relation = "", const Key& second = {},
                                   const char* status = "", const char* user = "quser", const char* password = "quser") {
    // The first key always fills the numbered-1 attributes. The relation and second key are
    // written only for a non-empty relation, so the default "" yields a one-key condition.
    // Category is fixed to 図面; the UnknownClass refusal case overwrites it after the call.
    auto search = std::make_unique<GfxNode>(GfxNode::kElement, "SearchQuillon");
    search->setAttr("User", user);
    search->setAttr("Pass", password);
    search->setAttr("Category", "図面");
    search->setAttr("SearchAttr1", first.attribute);
    search->setAttr("SearchType1", first.type);
    search->setAttr("SearchItti1", first.match);
    // The rows built by addRow carry their values in Retsu1 and Retsu2, next to the SearchRetsu1
    // "1" and SearchRetsu2 "2" set here.
    search->setAttr("SearchRetsu1", "1");
    // relation must not be null; only the empty string means "one key".
    if (*relation != '\0') {
        search->setAttr("SearchRelation", relation);
        search->setAttr("SearchAttr2", second.attribute);
        search->setAttr("SearchType2", second.type);
        search->setAttr("SearchItti2", second.match);
        search->setAttr("SearchRetsu2", "2");
    }
    // Status is always sent, even empty. In ContainsInAState, "-00" occurs in A-001, A-002 and
    // A-003, yet with 承認済 only A-001 and A-002 are expected, so a non-empty status narrows the
    // hits.
    search->setAttr("Status", status);
    search->setAttr("GetPaperSize", "0");
    return search;
}

// Adds one SearchInfomartion child per CSV row. A single-key row still carries an empty Retsu2
// because second defaults to empty.
void addRow(GfxNode& search, const std::string& row, const std::string& first, const std::string& second = {}) {
    GfxNode* info = search.spawn("SearchInfomartion");
    info->setAttr("RowNumber", row);
    info->setAttr("Retsu1", first);
    info->setAttr("Retsu2", second);
}

// The document numbers found for each row, in order.
std::map<std::string, std::vector<std::string>> foundByRow(const GfxNodeEx& answer) {
    std::map<std::string, std::vector<std::string>> found;
    for (const std::string& row : valuesOf(answer, "UnHitRowNo", "RowNumber")) found[row];
    for (const GfxNode* file : elementsOf(answer, "ResultFile")) {
        found[file->getAttrOr("RowNumber")].push_back(file->getAttrOr("DocumentNo"));
    }
    return found;
}

// These aliases and types match the keys that the class-list test expects for 図面: 図面番号 and 品名 as
// STRING, 改訂 as NUMBER, and 作成日 as DATE.
constexpr Key kNumber{"図面番号", "STRING", "等しい"};
constexpr Key kNumberStarts{"図面番号", "STRING", "始まる"};
constexpr Key kNumberContains{"図面番号", "STRING", "含む"};
constexpr Key kNumberEnds{"図面番号", "STRING", "終わる"};
constexpr Key kTitleContains{"品名", "STRING", "含む"};
constexpr Key kRevisionAtLeast{"改訂", "NUMBER", "以上"};
// This key and kCreatedAfter pass a digit as the match value instead of a word. The
// NumberNotANumber and DateOnOrAfter cases are the only ones that send that form.
constexpr Key kRevisionEqual{"改訂", "NUMBER", "0"};
constexpr Key kCreatedBefore{"作成日", "DATE", "以前"};
constexpr Key kCreatedAfter{"作成日", "DATE", "2"};

// condition is a factory, so each run builds a fresh node. first and second become Retsu1 and
// Retsu2 of the single row. found lists the expected DocumentNo values in order; an empty list
// means the row must be reported as unhit.
struct ConditionCase {
    const char* name;
    std::function<std::unique_ptr<GfxNode>()> condition;
    const char* first;
    const char* second;
    std::vector<std::string> found;
};

class DocumentServerSearch : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DocumentServerSearch, FindsTheEntriesTheConditionNames) {
    const ConditionCase& c = GetParam();
    auto search = c.condition();
    // The row number "7" is not the row's position, so the checks below show that the answer
    // echoes the client's row number.
    addRow(*search, "7", c.first, c.second);
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer()->getSearchQuillonFiles(*search, result));
    ASSERT_NE(result, nullptr);
    // A search that finds nothing still expects retcode 0. Examples are a non-numeric value for a
    // NUMBER key, "%" and an empty key.
    EXPECT_EQ(retcodeOf(*result), 0) << messageOf(*result);
    EXPECT_EQ(foundByRow(*result)["7"], c.found);
    // operator[] on the line above creates a missing row as empty. This check is therefore needed
    // to prove the row was reported, in HitRowNo when something was found and in UnHitRowNo
    // otherwise.
    EXPECT_EQ(valuesOf(*result, c.found.empty() ? "UnHitRowNo" : "HitRowNo", "RowNumber"), std::vector<std::string>{"7"});
}

// Some cases worth noting. "a-001" finds A-001, so ASCII case is ignored. EndsWith "01" finds
// A-001 and B-101. DateOnOrBefore gives 2024-05-15 with dashes, while DateOnOrAfter gives 20240620
// without them. EitherKey spells the relation "or" in lower case. WildcardsAreText expects "%" to
// match nothing, so it is taken as a literal character and not as a LIKE pattern.
INSTANTIATE_TEST_SUITE_P(
    Conditions, DocumentServerSearch,
    ::testing::Values(
        ConditionCase{"Equal", [] { return condition(kNumber); }, "A-001", "", {"A-001"}},
        ConditionCase{"EqualIgnoresAsciiCase", [] { return condition(kNumber); }, "a-001", "", {"A-001"}},
        ConditionCase{"StartsWith", [] { return condition(kNumberStarts); }, "A-", "", {"A-001", "A-002", "A-003"}},
        ConditionCase{"EndsWith", [] { return condition(kNumberEnds); }, "01", "", {"A-001", "B-101"}},
        ConditionCase{"ContainsInAState", [] { return condition(kNumberContains, "", {}, "承認済"); }, "-00", "",
                      {"A-001", "A-002"}},
        ConditionCase{"NumberAtLeast", [] { return condition(kRevisionAtLeast); }, "1", "",
                      {"A-001", "A-002", "A-003", "B-101"}},
        ConditionCase{"NumberNotANumber", [] { return condition(kRevisionEqual); }, "abc", "", {}},
        ConditionCase{"DateOnOrBefore", [] { return condition(kCreatedBefore); }, "2024-05-15", "", {"A-001", "A-002"}},
        ConditionCase{"DateOnOrAfter", [] { return condition(kCreatedAfter); }, "20240620", "", {"A-003", "B-101"}},
        ConditionCase{"BothKeys", [] { return condition(kTitleContains, "AND", kNumberStarts); }, "フレーム", "A",
                      {"A-002"}},
        ConditionCase{"EitherKey", [] { return condition(kNumber, "or", kNumber); }, "A-003", "B-101",
                      {"A-003", "B-101"}},
        ConditionCase{"WildcardsAreText", [] { return condition(kNumberContains); }, "%", "", {}},
        ConditionCase{"EmptyKey", [] { return condition(kNumber); }, "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both batches pass the same result pointer and it is not reset between calls. The second answer
// therefore adds to the first: rows 1 and 3 hit and row 2 (Z-999) misses.
TEST(DocumentServerSearchResult, CarriesWhatTheMatrixNeedsAndAccumulatesOverBatches) {
    const auto request = documentServer();
    auto first = condition(kNumber);
    addRow(*first, "1", "A-001");
    addRow(*first, "2", "Z-999");
    auto second = condition(kNumber);
    addRow(*second, "3", "A-002");
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(request->getSearchQuillonFiles(*first, result));
    ASSERT_TRUE(request->getSearchQuillonFiles(*second, result));

    EXPECT_EQ(valuesOf(*result, "HitRowNo", "RowNumber"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(valuesOf(*result, "UnHitRowNo", "RowNumber"), std::vector<std::string>{"2"});
    // The first ResultFile belongs to row 1 (A-001). Its FileName and PlanNo both hold the stored
    // file name.
    const GfxNode* file = elementsOf(*result, "ResultFile").at(0);
    EXPECT_EQ(file->getAttrOr("IsQuillon"), "TRUE");
    EXPECT_EQ(file->getAttrOr("FileName"), "A-001.tif");
    EXPECT_EQ(file->getAttrOr("PlanNo"), "A-001.tif");
    EXPECT_EQ(file->getAttrOr("PortraitType"), "tiff");
    // In the demo data, A-001's deployment, entry and folder ids are all 1.
    for (const char* id : {"DeploymentId", "EntryId", "FolderId"}) EXPECT_EQ(file->getAttrOr(id), "1") << id;
    const GfxNode* size = file->getChild("OriginalSize");
    ASSERT_NE(size, nullptr);
    // 297 by 420 mm is expected to be reported as PaperSize A3.
    EXPECT_EQ(size->getAttrOr("Xmm"), "297");
    EXPECT_EQ(size->getAttrOr("Ymm"), "420");
    EXPECT_EQ(size->getAttrOr("PaperSize"), "A3");
    // This getChild form walks the LayoutItems/Field path and picks the Field whose Name attribute
    // is 品名.
    ASSERT_NE(file->getChild("LayoutItems/Field", "Name", "品名"), nullptr);
    EXPECT_EQ(file->getChild("LayoutItems/Field", "Name", "品名")->getAttrOr("Value"), "ブラケット");
    // The second ResultFile comes from batch two, row 3, where A-002 is stored as a pdf.
    EXPECT_EQ(elementsOf(*result, "ResultFile").at(1)->getAttrOr("PortraitType"), "pdf");

    // Each batch names its own result list; the first lists row 1's file. Nothing
    // was left out, so there are no lists of left-out files.
    ASSERT_EQ(elementsOf(*result, "ResultFilePath").size(), 2u);
    // ResultFilePath holds a path on the local disk. Each line reads: row number, quoted document
    // number, quoted file name. Lines end in CRLF; getline strips only the \n, which leaves the \r
    // in the expected text.
    std::ifstream list(elementsOf(*result, "ResultFilePath").at(0)->getText());
    std::string line;
    std::getline(list, line);
    EXPECT_EQ(line, "1,\"A-001\",\"A-001.tif\"\r");
    EXPECT_TRUE(elementsOf(*result, "LongNameFilePath").empty());
    EXPECT_TRUE(elementsOf(*result, "NonValidateFilePath").empty());
}

// retcode is the expected code of the delivered answer, and inMessage is a substring its message
// must contain.
struct RefusalCase {
    const char* name;
    std::function<std::unique_ptr<GfxNode>()> condition;
    int retcode;
    const char* inMessage;
};

class DocumentServerSearchRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The client shows the message of a delivered answer whose retcode is not 0.
TEST_P(DocumentServerSearchRefusal, ComesBackWithAMessageToShow) {
    auto search = GetParam().condition();
    // Both Retsu values are filled, so the two-key cases also have a value for the second key.
    addRow(*search, "1", "A-001", "A-001");
    std::unique_ptr<GfxNodeEx> result;
    // A refused condition still comes back as a delivered answer, so the call returns true. The
    // folder search instead returns false and leaves result null.
    ASSERT_TRUE(documentServer()->getSearchQuillonFiles(*search, result));
    EXPECT_EQ(retcodeOf(*result), GetParam().retcode);
    EXPECT_NE(messageOf(*result).find(GetParam().inMessage), std::string::npos) << messageOf(*result);
    EXPECT_TRUE(elementsOf(*result, "ResultFile").empty());
}

// Wrong password gives 102 and the qbad user gives 103, the same codes as sign-in. Every fault in
// the condition itself gives 106, with the offending class, key, type, match word, relation or
// state named in the message. SecondKeyMissing sends an empty second key with AND.
INSTANTIATE_TEST_SUITE_P(
    BadConditions, DocumentServerSearchRefusal,
    ::testing::Values(
        RefusalCase{"WrongPassword", [] { return condition(kNumber, "", {}, "", "quser", "x"); }, 102, "パスワード"},
        RefusalCase{"RefusedRole", [] { return condition(kNumber, "", {}, "", "qbad", "qbad"); }, 103, "役割"},
        RefusalCase{"UnknownClass",
                    [] {
                        auto search = condition(kNumber);
                        search->setAttr("Category", "部品");
                        return search;
                    },
                    106, "部品"},
        RefusalCase{"UnknownKey", [] { return condition(Key{"材質", "STRING", "等しい"}); }, 106, "材質"},
        RefusalCase{"TypeMismatch", [] { return condition(Key{"改訂", "STRING", "等しい"}); }, 106, "NUMBER"},
        RefusalCase{"TextMatchOnANumber", [] { return condition(Key{"改訂", "NUMBER", "含む"}); }, 106, "含む"},
        RefusalCase{"UnknownRelation", [] { return condition(kNumber, "XOR", kNumber); }, 106, "XOR"},
        RefusalCase{"SecondKeyMissing", [] { return condition(kNumber, "AND", Key{"", "", ""}); }, 106, "検索キー"},
        RefusalCase{"UnknownState", [] { return condition(kNumber, "", {}, "保管"); }, 106, "保管"}),
    [](const auto& info) { return std::string(info.param.name); });

// A server whose store holds 100,000 more drawings, all starting with "X-".
class LargeDocumentStore : public ::testing::Test {
protected:
    // A single DemoServer is shared by every test in this suite and runs in quillon mode. The
    // callback opens tarnwick.db in the data folder it is given and adds the extra entries.
    static void SetUpTestSuite() {
        server = std::make_unique<tarnwick_test::DemoServer>(
            std::vector<std::string>{"--mode", "quillon"}, [](const std::filesystem::path& data) {
                sqlite3* db = nullptr;
                // An ASSERT inside this void lambda only returns from the lambda. Server setup
                // carries on after a failed open.
                ASSERT_EQ(sqlite3_open((data / "tarnwick.db").c_str(), &db), SQLITE_OK);
                // The recursive CTE counts i from 1 to 100000. Entry ids are 1000+i and DocumentNo
                // is printf('X-%06d', i); for example i=99999 gives EntryID 100999 and X-099999.
                // The later inserts pick the new rows by EntryID > 1000, which holds only while
                // the demo's own entries stay at or below 1000. Attribute 1 carries the document
                // number that the exact 図面番号 search relies on. All of it runs in one transaction.
                const char* fill =
                    "BEGIN;"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO ds_entry (EntryID, ClassID, FolderID, DocumentNo, Status, LatestDeploymentID) "
                    "SELECT 1000 + i, 1, 1, printf('X-%06d', i), '承認済', 1000 + i FROM n;"
                    "INSERT INTO ds_deployment (DeploymentID, EntryID, Revision, FileName, StoredFile, PortraitType, "
                    "Xmm, Ymm, ImportTime) SELECT EntryID, EntryID, 1, DocumentNo || '.tif', 'none', 'tiff', 297, 420, "
                    "'2024/01/01' FROM ds_entry WHERE EntryID > 1000;"
                    "INSERT INTO ds_entry_value (EntryID, AttributeID, TextValue) "
                    "SELECT EntryID, 1, DocumentNo FROM ds_entry WHERE EntryID > 1000;"
                    "COMMIT;";
                char* error = nullptr;
                // sqlite3_exec sets error only on failure. sqlite3_free accepts the null left on
                // success.
                EXPECT_EQ(sqlite3_exec(db, fill, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
                sqlite3_free(error);
                sqlite3_close(db);
            });
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::unique_ptr<tarnwick_test::DemoServer> server;
};

std::unique_ptr<tarnwick_test::DemoServer> LargeDocumentStore::server;

// Row 1 yields A-001 to A-003, so row 2 can add only 1000 - 3 = 997 before the limit is reached.
// Row 3 is then neither hit nor unhit. MoreResults names row 2, the row where the limit was
// reached.
TEST_F(LargeDocumentStore, ASearchOfAHundredThousandEntriesStopsAtTheLimitAndSaysSo) {
    auto search = condition(kNumberStarts);
    addRow(*search, "1", "A-");
    addRow(*search, "2", "X-");
    addRow(*search, "3", "B-");
    // Another client is served while the big search runs.
    auto other = std::async(std::launch::async, [] { return documentServer(server->port())->getQuillonclasslist(); });
    std::unique_ptr<GfxNodeEx> result;
    ASSERT_TRUE(documentServer(server->port())->getSearchQuillonFiles(*search, result));
    EXPECT_NE(other.get(), nullptr);

    EXPECT_EQ(retcodeOf(*result), 0);
    const auto found = foundByRow(*result);
    ASSERT_EQ(found.at("1").size(), 3u);
    ASSERT_EQ(found.at("2").size(), 997u);  // the limit of 1000 files in all
    // The first X- hit is X-000001, the lowest number inserted.
    EXPECT_EQ(found.at("2").front(), "X-000001");
    EXPECT_EQ(found.count("3"), 0u);  // not searched
    const auto more = elementsOf(*result, "MoreResults");
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0]->getAttrOr("Limit"), "1000");
    EXPECT_EQ(more[0]->getAttrOr("RowNumber"), "2");

    // The exact match is far past the first thousand entries and still found, with no MoreResults.
    // The limit counts hits, not scanned entries.
    auto exact = condition(kNumber);
    addRow(*exact, "1", "X-099999");
    // result is reset so this answer does not accumulate onto the previous one, as it would in the
    // batch test.
    result.reset();
    ASSERT_TRUE(documentServer(server->port())->getSearchQuillonFiles(*exact, result));
    EXPECT_EQ(foundByRow(*result)["1"], std::vector<std::string>{"X-099999"});
    EXPECT_TRUE(elementsOf(*result, "MoreResults").empty());
}

}  // namespace
}  // namespace quillon_test
