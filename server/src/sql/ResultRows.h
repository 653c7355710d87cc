#pragma once
// Where the rows of SELECT statements go. A statement is stepped and each row handed to
// a RowSink at once, so that no exchange keeps its rows in two forms: the answer writes
// them straight into its XML (services/RecordsXml), tests and the server's own look-ups
// keep them as ResultRow values (RowList).

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwickd::db {
class Statement;
}

namespace tarnwickd::sql {

using ResultRow = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The values of the row at hand, by column.
class RowCells {
public:
    virtual ~RowCells() = default;
    // Null for an SQL NULL.
    virtual std::optional<std::string_view> cell(std::size_t column) const = 0;
};

// A sink that would grow past its limits throws this; the exchange then fails.
class AnswerTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RowSink {
public:
    // How far a sink is, so that rows of work that is undone can be dropped again.
    struct Mark {
        std::size_t rows = 0;
        std::size_t bytes = 0;
    };

    virtual ~RowSink() = default;
    // The column names of the rows that follow (one call per statement).
    virtual void columns(const std::vector<std::string>& names) = 0;
    // One row. May throw AnswerTooLarge.
    virtual void addRow(const RowCells& cells) = 0;
    virtual Mark mark() const = 0;
    virtual void truncate(Mark mark) = 0;
};

// Rows kept as values.
class RowList : public RowSink {
public:
    void columns(const std::vector<std::string>& names) override { m_names = names; }
    void addRow(const RowCells& cells) override;
    Mark mark() const override { return {rows.size(), 0}; }
    void truncate(Mark mark) override { rows.resize(mark.rows); }

    std::vector<ResultRow> rows;

private:
    std::vector<std::string> m_names;
};

// Cells of a kept row, to hand it to another sink.
class ResultRowCells : public RowCells {
public:
    explicit ResultRowCells(const ResultRow& row) : m_row(row) {}
    std::optional<std::string_view> cell(std::size_t column) const override;

private:
    const ResultRow& m_row;
};

// Steps the statement to its end and hands every row it yields to the sink.
void collectRows(db::Statement& statement, RowSink& sink);

}  // namespace tarnwickd::sql
