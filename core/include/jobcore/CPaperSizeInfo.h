#pragma once
// An ordered list of free paper size definitions.

#include <vector>

#include "jobcore/CPaperSize.h"
#include "jobcore/Export.h"

class JOBCORE_EXPORT CPaperSizeInfo {
public:
    void Add(const CPaperSize& paperSize);
    // The i-th definition; throws std::out_of_range unless 0 <= i < GetSize().
    const CPaperSize& GetAt(int i) const;
    int GetSize() const;
    void RemoveAll();

private:
    std::vector<CPaperSize> m_sizes;
};
