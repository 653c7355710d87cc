#pragma once
// The record elements of an answer, written as XML text while the rows arrive: one
// <record> per row, the columns as attributes (a NULL column is left out), so that an
// answer of many rows costs its own size in memory and nothing more. Stops with
// sql::AnswerTooLarge before the answer grows past its limits.

#include <cstddef>
#include <string>
#include <vector>

#include "sql/ResultRows.h"

namespace tarnwickd::services {

struct AnswerLimits {
    std::size_t maxRows = 200'000;
    std::size_t maxBytes = std::size_t{48} * 1024 * 1024;  // of record text; frames carry at most 64 MiB
};

class RecordsXml : public sql::RowSink {
public:
    explicit RecordsXml(AnswerLimits limits) : m_limits(limits) {}

    void columns(const std::vector<std::string>& names) override;
    void addRow(const sql::RowCells& cells) override;
    Mark mark() const override { return {m_rows, m_text.size()}; }
    void truncate(Mark mark) override;

    // The records' XML (UTF-8) and how many there are.
    const std::string& text() const noexcept { return m_text; }
    std::size_t rows() const noexcept { return m_rows; }
    void clear();

private:
    AnswerLimits m_limits;
    std::vector<std::string> m_prefixes;  // ` name="` per column of the current statement
    std::string m_text;
    std::size_t m_rows = 0;
};

// A column name as an attribute name: what XML (or Shift_JIS) does not allow in a name,
// as in "count(*)" without an alias, becomes "_".
std::string attributeNameOf(const std::string& column);

}  // namespace tarnwickd::services
