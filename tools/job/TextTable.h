#pragma once
// Rows of cells laid out in columns for a terminal: each column as wide as its widest
// cell, two blanks between columns, widths counted in terminal cells (a full-width
// character takes two).

#include <string>
#include <string_view>
#include <vector>

class TextTable {
public:
    explicit TextTable(std::vector<std::string> titles);

    void addRow(std::vector<std::string> cells);
    // The title line and the rows, each ended by "\n"; no blanks at a line's end.
    std::string render() const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

// Terminal cells a UTF-8 text takes (East Asian wide and full-width characters: 2).
std::size_t displayWidth(std::string_view utf8);
