/*
 * Lays out rows of text in aligned columns. The constructor stores the title row first and addRow
 * appends below it; render measures every row before writing any, so a late wide cell widens its
 * column in the lines above it too.
 */
#include "TextTable.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

TextTable::TextTable(std::vector<std::string> titles) { m_rows.push_back(std::move(titles)); }

void TextTable::addRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }

std::string TextTable::render() const {
    std::vector<std::size_t> widths;
    for (const auto& row : m_rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        // Rows may have different lengths; widths grows to the longest row, and the title row
        // counts like any other.
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
    std::string text;
    for (const auto& row : m_rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Padding goes only between cells: with widths[0] = 5 and a cell "ab" 2 wide, 5 - 2 +
            // 2 = 5 blanks follow it.
            if (i + 1 < row.size()) line.append(widths[i] - displayWidth(row[i]) + 2, ' ');
        }
        // Empty trailing cells leave padding behind; for an all-blank line find_last_not_of gives
        // npos, npos + 1 wraps to 0, and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U8_NEXT moves at past one code point and sets c below 0 for a malformed sequence, so the
        // loop always advances.
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            ++width;  // a byte that is no UTF-8 shows as one replacement character
            continue;
        }
        const auto eastAsian = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
        // Ambiguous, narrow, half-width and neutral characters all count as one cell.
        width += eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}
