#include "csv/CsvTable.h"

namespace jobcore_csv {

void CsvTable::clear() {
    m_text.clear();
    m_text.shrink_to_fit();
    m_fieldEnds.clear();
    m_fieldEnds.shrink_to_fit();
    m_columnCount = 0;
}

bool CsvTable::appendRow(const std::vector<std::string_view>& fields) {
    if (m_columnCount == 0) {
        m_columnCount = fields.size();
    } else if (fields.size() != m_columnCount) {
        return false;
    }
    for (const std::string_view field : fields) {
        m_text += field;
        m_fieldEnds.push_back(static_cast<std::uint32_t>(m_text.size()));
    }
    return true;
}

std::string_view CsvTable::field(long row, long column) const {
    const std::size_t index = static_cast<std::size_t>(row) * m_columnCount + static_cast<std::size_t>(column);
    const std::size_t begin = index == 0 ? 0 : m_fieldEnds[index - 1];
    return std::string_view(m_text).substr(begin, m_fieldEnds[index] - begin);
}

}  // namespace jobcore_csv
