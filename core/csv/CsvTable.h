#pragma once
// The cells of a CSV plot list once read: row 0 is the header, every row as wide as
// the first. All cells sit in one text with one end offset per cell, so a list costs
// little more memory than its file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jobcore_csv {

class CsvTable {
public:
    // Largest text the table holds (the offsets are 32-bit).
    static constexpr std::size_t kMaxTextSize = UINT32_MAX;

    void clear();
    // A row is appended field by field. The first row fixes the width; endRow takes a
    // row of another width back out and gives false.
    void beginRow();
    void addField(std::string_view field);
    bool endRow();

    bool empty() const { return m_fieldEnds.empty(); }
    long rowCount() const { return m_columnCount == 0 ? 0 : static_cast<long>(m_fieldEnds.size() / m_columnCount); }
    long columnCount() const { return static_cast<long>(m_columnCount); }
    std::string_view field(long row, long column) const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_fieldEnds;
    std::size_t m_columnCount = 0;
    std::size_t m_rowStart = 0;  // m_fieldEnds index of the row being appended
};

}  // namespace jobcore_csv
