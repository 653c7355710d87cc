// Every statement and filter text the clients send, from a data file, run in order
// on a demo database: each must run and give the caller the columns it reads.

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

struct CorpusLine {
    int number = 0;
    std::string expect;
    std::string text;
};

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<CorpusLine> readCorpus(const std::string& path) {
    std::ifstream file(path);
    std::vector<CorpusLine> lines;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find(" | ");
        if (bar == std::string::npos) {
            ADD_FAILURE() << "line " << number << " has no \" | \"";
            continue;
        }
        lines.push_back({number, trim(line.substr(0, bar)), line.substr(bar + 3)});
    }
    return lines;
}

std::string fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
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
    parts.push_back(part);
    return parts;
}

// Checks the first row against one expectation; captures values into values.
void checkRows(const std::vector<ResultRow>& rows, const std::string& expect,
               std::map<std::string, std::string>& values) {
    if (expect == "-") return;
    if (expect == "0 rows") {
        EXPECT_TRUE(rows.empty()) << rows.size() << " rows";
        return;
    }
    ASSERT_FALSE(rows.empty()) << "no row";
    for (const auto& item : split(fill(expect, values), ',')) {
        const auto equals = item.find('=');
        const auto capture = item.find('>');
        const std::string column = item.substr(0, std::min(equals, capture));
        const std::optional<std::string>* value = nullptr;
        for (const auto& [name, cell] : rows.front()) {
            if (name == column) value = &cell;
        }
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

TEST(StatementCorpusTest, EveryClientStatementRunsAndGivesWhatItsCallerReads) {
    testing::DemoDataFolder data;
    db::Database database(data.folder().databaseFile().string());
    const BatchRunner batches(database, 10s);
    const RecordStore records(database, 10s);
    std::map<std::string, std::string> values;

    const auto corpus = readCorpus(std::string(TARNWICKD_TEST_DATA) + "/statement_corpus.txt");
    ASSERT_GT(corpus.size(), 100u);
    for (const auto& line : corpus) {
        SCOPED_TRACE("statement_corpus.txt:" + std::to_string(line.number));
        const std::string text = fill(line.text, values);
        std::vector<ResultRow> rows;
        if (text.rfind("@", 0) == 0) {
            const auto colon = text.find(": ");
            const db::TableDefinition* table = tableOfBoard(text.substr(1, colon - 1));
            ASSERT_NE(table, nullptr) << text;
            const std::string filter = text.substr(colon + 2);
            try {
                rows = records.list(*table, &filter);
            } catch (const RecordError& error) {
                ADD_FAILURE() << error.what() << "\n" << text;
                continue;
            }
        } else {
            auto result = batches.run({text}, BatchMode::KeepEarlier);
            if (!result.ok()) {
                ADD_FAILURE() << result.message << "\n" << text;
                continue;
            }
            rows = std::move(result.rows);
        }
        checkRows(rows, line.expect, values);
    }
}

}  // namespace
}  // namespace tarnwickd::sql
