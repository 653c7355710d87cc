// A free paper size definition in the server's tenths of a millimetre.

#include "jobcore/CPaperSize.h"

#include <utility>

namespace {

int TenthsToMillimetres(int tenths) {
    // 64-bit so that values near the int limit cannot overflow while rounding.
    return static_cast<int>((static_cast<long long>(tenths) + 5) / 10);
}

}  // namespace

CPaperSize::CPaperSize(std::string name, int realSizeX, int realSizeY)
    : m_name(std::move(name)), m_realSizeX(realSizeX), m_realSizeY(realSizeY) {}

int CPaperSize::GetSizeX() const {
    return TenthsToMillimetres(m_realSizeX);
}

int CPaperSize::GetSizeY() const {
    return TenthsToMillimetres(m_realSizeY);
}
