#pragma once
// Job status numbers of the server database and their display names.
//
//   index  name        order status
//   0      未出力      1 (sub status 1, 2 or 3)
//   1      出図中      1 (sub status 4)
//   2      エラー      -1
//   3      出図済み    2
//   4      受領済み    3
//   5      停止        4

#include <string>
#include <string_view>

#include "jobcore/Export.h"

class JOBCORE_EXPORT DIzizStatus {
public:
    static constexpr int kErrorIndex = 2;
    static constexpr int kStatusCount = 6;

    // A pair outside the table reads as an error.
    DIzizStatus(int orderStatus, int subStatus);
    explicit DIzizStatus(int statusIndex);
    // A name not in the table reads as an error.
    explicit DIzizStatus(std::string_view displayName);

    int getOrderStatus() const { return m_orderStatus; }
    int getSubStatus() const { return m_subStatus; }
    int getStatusIndex() const { return m_statusIndex; }
    // Any index outside the table reads "エラー".
    std::string getStatusStr() const;

    static const char* DisplayName(int statusIndex);

private:
    int m_orderStatus = -1;
    int m_subStatus = 0;
    int m_statusIndex = kErrorIndex;
};
