#include "sql/ResultRows.h"

#include "db/Sqlite.h"

namespace tarnwickd::sql {

void collectRows(db::Statement& statement, std::vector<ResultRow>& rows) {
    const int columns = statement.columnCount();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) names.push_back(statement.columnName(c));
    while (statement.step()) {
        if (columns == 0) continue;
        ResultRow row;
        row.reserve(names.size());
        for (int c = 0; c < columns; ++c) row.emplace_back(names[static_cast<std::size_t>(c)], statement.columnText(c));
        rows.push_back(std::move(row));
    }
}

}  // namespace tarnwickd::sql
