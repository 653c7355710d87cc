/*
 * Keeps every cell of the table in one text with a per-cell end offset. A row is built with
 * beginRow, then one addField per cell, then endRow. field finds a cell by its row-major index, so
 * its answer holds only while every kept row has the first row's width.
 */
#include "csv/CsvTable.h"

namespace jobcore_csv {

void CsvTable::clear() {
    m_text.clear();
    m_text.shrink_to_fit();
    m_fieldEnds.clear();
    m_fieldEnds.shrink_to_fit();
    m_columnCount = 0;
    m_rowStart = 0;
}

void CsvTable::beginRow() { m_rowStart = m_fieldEnds.size(); }

void CsvTable::addField(std::string_view field) {
    m_text += field;
    m_fieldEnds.push_back(static_cast<std::uint32_t>(m_text.size()));
}

bool CsvTable::endRow() {
    const std::size_t width = m_fieldEnds.size() - m_rowStart;
    if (m_columnCount == 0) m_columnCount = width;
    if (width == m_columnCount) return true;
    // The rejected row is rolled back by cutting the text at the end of the last kept cell. For
    // example, with m_rowStart 6 the text is cut at m_fieldEnds[5].
    m_text.resize(m_rowStart == 0 ? 0 : m_fieldEnds[m_rowStart - 1]);
    m_fieldEnds.resize(m_rowStart);
    return false;
}

std::string_view CsvTable::field(long row, long column) const {
    const std::size_t index = static_cast<std::size_t>(row) * m_columnCount + static_cast<std::size_t>(column);
    const std::size_t begin = index == 0 ? 0 : m_fieldEnds[index - 1];
    return std::string_view(m_text).substr(begin, m_fieldEnds[index] - begin);
}

}  // namespace jobcore_csv
