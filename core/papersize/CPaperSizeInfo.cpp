// The ordered list of free paper size definitions read from the server.

#include "jobcore/CPaperSizeInfo.h"

#include <stdexcept>
#include <string>

void CPaperSizeInfo::Add(const CPaperSize& paperSize) {
    m_sizes.push_back(paperSize);
}

// Throws std::out_of_range for a negative index or one at or past the count, so an empty list
// throws for every index.
const CPaperSize& CPaperSizeInfo::GetAt(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= m_sizes.size()) {
        throw std::out_of_range("CPaperSizeInfo::GetAt: index " + std::to_string(i) + " outside 0.." +
                                std::to_string(m_sizes.size()));
    }
    return m_sizes[static_cast<std::size_t>(i)];
}

// Narrowed to int to match the index type GetAt takes.
int CPaperSizeInfo::GetSize() const {
    return static_cast<int>(m_sizes.size());
}

void CPaperSizeInfo::RemoveAll() {
    m_sizes.clear();
}
