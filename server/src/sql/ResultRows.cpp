/*
 * Carries rows from a stepped statement into sinks: collectRows announces the column names once,
 * then hands each stepped row to the sink through a view over the live statement. RowList copies
 * those cells into ResultRow values, and ResultRowCells lets such a kept row be handed to another
 * sink.
 */
#include "sql/ResultRows.h"

#include "db/Sqlite.h"

namespace tarnwickd::sql {

namespace {

class StatementCells : public RowCells {
public:
    explicit StatementCells(const db::Statement& statement) : m_statement(statement) {}
    std::optional<std::string_view> cell(std::size_t column) const override {
        return m_statement.columnView(static_cast<int>(column));
    }

private:
    const db::Statement& m_statement;
};

}  // namespace

void RowList::addRow(const RowCells& cells) {
    ResultRow row;
    row.reserve(m_names.size());
    for (std::size_t c = 0; c < m_names.size(); ++c) {
        const auto value = cells.cell(c);
        // Each cell is paired with the name from the last columns call, and an SQL NULL stays
        // nullopt rather than an empty string.
        row.emplace_back(m_names[c], value ? std::optional<std::string>(*value) : std::nullopt);
    }
    rows.push_back(std::move(row));
}

std::optional<std::string_view> ResultRowCells::cell(std::size_t column) const {
    // A column past the row's end reads as NULL.
    if (column >= m_row.size() || !m_row[column].second) return std::nullopt;
    return std::string_view(*m_row[column].second);
}

void collectRows(db::Statement& statement, RowSink& sink) {
    const int columns = statement.columnCount();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) names.push_back(statement.columnName(c));
    // A statement without result columns tells the sink nothing, yet it is still stepped to its
    // end.
    if (columns > 0) sink.columns(names);
    const StatementCells cells(statement);
    while (statement.step()) {
        if (columns > 0) sink.addRow(cells);
    }
}

}  // namespace tarnwickd::sql
