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
    // Appends a row. The first row fixes the width; a row of another width is not
    // taken and gives false.
    bool appendRow(const std::vector<std::string_view>& fields);

    bool empty() const { return m_fieldEnds.empty(); }
    long rowCount() const { return m_columnCount == 0 ? 0 : static_cast<long>(m_fieldEnds.size() / m_columnCount); }
    long columnCount() const { return static_cast<long>(m_columnCount); }
    std::string_view field(long row, long column) const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_fieldEnds;
    std::size_t m_columnCount = 0;
};

}  // namespace jobcore_csv
