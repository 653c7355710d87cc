#include "csv/CsvLineSplitter.h"

#include "csv/CsvTable.h"

namespace jobcore_csv {
namespace {

std::string_view withoutOuterQuotes(std::string_view field) {
    // Two bytes or more is two characters or more whenever a quotation mark stands at an end.
    if (field.size() < 2) return field;
    if (field.front() == '"') field.remove_prefix(1);
    if (field.back() == '"') field.remove_suffix(1);
    return field;
}

}  // namespace

bool appendCsvLine(std::string_view line, CsvTable& table) {
    table.beginRow();
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ',' && !quoted) {
            table.addField(withoutOuterQuotes(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    table.addField(withoutOuterQuotes(line.substr(start)));
    return table.endRow();
}

}  // namespace jobcore_csv
