// Every statement and filter text the clients send, from a data file, run in order
// on a demo database once for each role: each statement a role's clients send must run
// for that role and give the caller the columns it reads.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DemoServer.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "sql/BatchRunner.h"
#include "sql/Boards.h"
#include "sql/RecordStore.h"

namespace tarnwickd::sql {
namespace {

using namespace std::chrono_literals;

// These are bit flags: a line's roles are tested with & against one signer's bit, and kForEveryone
// holds both bits, so it matches either role.
enum RoleMask : unsigned { kForAdministrators = 1, kForGeneralUsers = 2, kForEveryone = 3 };

// number is the statement's line in the file, for traces; roles come from the latest @roles
// directive; expect is the check text before " | " and text is the statement after it.
struct CorpusLine {
    int number = 0;
    unsigned roles = kForEveryone;
    std::string expect;
    std::string text;
};

unsigned rolesOf(const std::string& directive) {
    if (directive == "admin") return kForAdministrators;
    if (directive == "general") return kForGeneralUsers;
    // An unknown directive is reported, and the lines under it still run for every role.
    if (directive != "all") ADD_FAILURE() << "unknown @roles " << directive;
    return kForEveryone;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // Only spaces are trimmed, and a line of spaces gives an empty string.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<CorpusLine> readCorpus(const std::string& path) {
    std::ifstream file(path);
    std::vector<CorpusLine> lines;
    std::string line;
    unsigned roles = kForEveryone;
    // number counts every line read, skipped ones too, so it matches the file's numbering.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@roles ", 0) == 0) {
            // A directive sets the roles of every following line until the next directive.
            roles = rolesOf(trim(line.substr(7)));
            continue;
        }
        const auto bar = line.find(" | ");
        if (bar == std::string::npos) {
            ADD_FAILURE() << "line " << number << " has no \" | \"";
            continue;
        }
        // The expectation is trimmed, but the statement is kept exactly as written after the
        // separator.
        lines.push_back({number, roles, trim(line.substr(0, bar)), line.substr(bar + 3)});
    }
    return lines;
}

std::string fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        // The search resumes after the inserted value, so a value that holds its own {name} is not
        // replaced again; for example, {USER} with USER=2 turns id={USER} into id=2.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    // Each two-character backslash-n then becomes a real newline, so one corpus line can hold a
    // multi-line statement.
    for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is always pushed, so empty pieces are kept: a,,b gives three parts, and an
    // empty text gives one empty part.
    parts.push_back(part);
    return parts;
}

// Checks the first row against one expectation; captures values into values.
void checkRows(const std::vector<ResultRow>& rows, const std::string& expect,
               std::map<std::string, std::string>& values) {
    // The forms are: "-" skips the check and "0 rows" wants no rows. Otherwise comma-separated
    // items apply to the first row: !col wants col null, col=v wants that text, and col>name
    // stores the cell as {name} for later lines.
    if (expect == "-") return;
    if (expect == "0 rows") {
        EXPECT_TRUE(rows.empty()) << rows.size() << " rows";
        return;
    }
    ASSERT_FALSE(rows.empty()) << "no row";
    // The expectation is filled first, so it can compare with a value captured by an earlier line.
    for (const auto& item : split(fill(expect, values), ',')) {
        if (item.rfind('!', 0) == 0) {
            // A !col item whose column is absent passes without a check.
            for (const auto& [name, cell] : rows.front()) {
                if (name == item.substr(1)) {
                    EXPECT_FALSE(cell.has_value()) << name << " = " << *cell;
                }
            }
            continue;
        }
        const auto equals = item.find('=');
        const auto capture = item.find('>');
        const std::string column = item.substr(0, std::min(equals, capture));
        const std::optional<std::string>* value = nullptr;
        for (const auto& [name, cell] : rows.front()) {
            if (name == column) value = &cell;
        }
        // A missing column or a null cell fails the item, whatever the item asked for.
        if (!value || !*value) {
            ADD_FAILURE() << "no value in column " << column;
            continue;
        }
        if (equals != std::string::npos) {
            EXPECT_EQ(**value, item.substr(equals + 1)) << column;
        }
        if (capture != std::string::npos) values[item.substr(capture + 1)] = **value;
    }
}

struct Signer {
    const char* name;
    unsigned role;
    policy::Caller caller;
    const char* login;
};

class StatementCorpusTest : public ::testing::TestWithParam<Signer> {};

TEST_P(StatementCorpusTest, EveryClientStatementRunsAndGivesWhatItsCallerReads) {
    const Signer& signer = GetParam();
    testing::DemoDataFolder data;
    db::Database database(data.folder().databaseFile().string());
    // Each role runs on its own fresh demo database, so the changes made for one role never reach
    // the other.
    const BatchRunner batches(database, 10s);
    const RecordStore records(database, 10s);
    // {USER} and {LOGIN} come from the signer. Values captured by checkRows carry over to later
    // lines, so the corpus has to run in file order.
    std::map<std::string, std::string> values{{"USER", std::to_string(signer.caller.userObjectId)},
                                              {"LOGIN", signer.login}};

    const auto corpus = readCorpus(std::string(TARNWICKD_TEST_DATA) + "/statement_corpus.txt");
    // A missing or unreadable file yields no lines, and this guard fails the test instead of
    // passing on nothing.
    ASSERT_GT(corpus.size(), 100u);
    for (const auto& line : corpus) {
        if ((line.roles & signer.role) == 0) continue;
        SCOPED_TRACE("statement_corpus.txt:" + std::to_string(line.number));
        const std::string text = fill(line.text, values);
        RowList rows;
        // A line of the form @board: filter lists records of that board's table through the record
        // store; any other text runs as a batch.
        if (text.rfind("@", 0) == 0) {
            const auto colon = text.find(": ");
            const db::TableDefinition* table = tableOfBoard(text.substr(1, colon - 1));
            ASSERT_NE(table, nullptr) << text;
            const std::string filter = text.substr(colon + 2);
            try {
                records.list(*table, &filter, signer.caller, rows);
            } catch (const RecordError& error) {
                ADD_FAILURE() << error.what() << "\n" << text;
                // A failing line is reported and the run goes on, so one test shows every failing
                // line for its role.
                continue;
            }
        } else {
            const auto result = batches.run({text}, BatchMode::KeepEarlier, signer.caller, rows);
            if (!result.ok()) {
                ADD_FAILURE() << result.message << "\n" << text;
                continue;
            }
        }
        checkRows(rows.rows, line.expect, values);
    }
}

// The signer's name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(
    Roles, StatementCorpusTest,
    ::testing::Values(Signer{"Administrator", kForAdministrators, {1, policy::Role::Administrator}, "admin"},
                      Signer{"GeneralUser", kForGeneralUsers, {2, policy::Role::General}, "user1"}),
    [](const ::testing::TestParamInfo<Signer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwickd::sql
