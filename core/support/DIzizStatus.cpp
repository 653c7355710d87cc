/*
 * Maps a print job's status between three forms: the stored pair of order status and sub status,
 * an index into a six-row table, and that row's Japanese display name. Each constructor fills what
 * it can from one form. DisplayName turns any index, out-of-range ones included, into a name
 * through the error row.
 */
#include "jobcore/DIzizStatus.h"

#include <array>

namespace {

struct StatusEntry {
    const char* displayName;
    int orderStatus;
};

// Rows are in index order. Rows 0 and 1 share order status 1, so only the sub status tells them
// apart when going from pair to index.
constexpr std::array<StatusEntry, DIzizStatus::kStatusCount> kStatusTable = {{
    {"未出力", 1},
    {"出図中", 1},
    {"エラー", -1},
    {"出図済み", 2},
    {"受領済み", 3},
    {"停止", 4},
}};

bool isTableIndex(int index) { return index >= 0 && index < DIzizStatus::kStatusCount; }

// For example, (1, 2) gives index 0, (1, 4) gives index 1, and (1, 7) or (9, anything) give
// kErrorIndex.
int indexOfPair(int orderStatus, int subStatus) {
    switch (orderStatus) {
        case -1: return 2;
        case 1:
            if (subStatus >= 1 && subStatus <= 3) return 0;
            if (subStatus == 4) return 1;
            return DIzizStatus::kErrorIndex;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        default: return DIzizStatus::kErrorIndex;
    }
}

}  // namespace

DIzizStatus::DIzizStatus(int orderStatus, int subStatus)
    : m_orderStatus(orderStatus), m_subStatus(subStatus), m_statusIndex(indexOfPair(orderStatus, subStatus)) {}

DIzizStatus::DIzizStatus(int statusIndex) : m_statusIndex(statusIndex) {
    // An index outside the table keeps its value but takes the error row's order status; the sub
    // status is not set here.
    m_orderStatus = isTableIndex(statusIndex) ? kStatusTable[static_cast<std::size_t>(statusIndex)].orderStatus
                                              : kStatusTable[kErrorIndex].orderStatus;
}

// A name that matches no row leaves the index and order status as this constructor found them;
// only an exact match assigns both.
DIzizStatus::DIzizStatus(std::string_view displayName) {
    for (int index = 0; index < kStatusCount; ++index) {
        if (displayName == kStatusTable[static_cast<std::size_t>(index)].displayName) {
            m_statusIndex = index;
            m_orderStatus = kStatusTable[static_cast<std::size_t>(index)].orderStatus;
            return;
        }
    }
}

const char* DIzizStatus::DisplayName(int statusIndex) {
    return kStatusTable[static_cast<std::size_t>(isTableIndex(statusIndex) ? statusIndex : kErrorIndex)].displayName;
}

std::string DIzizStatus::getStatusStr() const { return DisplayName(m_statusIndex); }
