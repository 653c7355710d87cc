/*
 * Builds the text of the history CSV files: the fixed column titles of the header list and the
 * detail list, the joining and quoting of one line's fields, and the trimming of times.
 * CHistoryController writes the lines it gets from here, so the order of each title list must
 * match the order in which that controller passes its fields.
 */
#include "jobs/HistoryCsv.h"

namespace jobcore_jobs {

const std::vector<std::string>& HeaderListColumns() {
    static const std::vector<std::string> columns = {"全体結果", "出図番号",   "出図予定日時", "出図部署",
                                                     "出図者",   "出図種別",   "最終更新日時", "全体ステータス"};
    return columns;
}

const std::vector<std::string>& DetailListColumns() {
    static const std::vector<std::string> columns = {
        "全体結果",   "全体ステータス", "出図番号", "出図結果", "ステータス",  "図面番号",
        "配布先部署", "プリンタ",       "部数",     "出力サイズ", "出図予定日時"};
    return columns;
}

// Joins fields with a comma and a space, so {a, b,c, x"y} becomes: a, "b,c", "x""y" followed by a
// newline.
std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ", ";
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            line += field;
            continue;
        }
        line += '"';
        for (const char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += '\n';
    return line;
}

// A time with no "." comes back whole, because find gives npos and substr then keeps the entire
// string.
std::string WithoutFraction(const std::string& time) { return time.substr(0, time.find('.')); }

}  // namespace jobcore_jobs
