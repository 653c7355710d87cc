/*
 * Converts a page box to whole millimetres. The unit is applied, the result is rounded half up,
 * and width and height are exchanged for quarter turns.
 */
#include "papersize/PdfPageGeometry.h"

#include <cmath>
#include <limits>

namespace papersize {

namespace {

constexpr double kMillimetresPerPoint = 0.35277777777777775;  // 25.4 / 72

std::optional<int> PointsToMillimetres(double points, double unit) {
    // Adding 0.5 and truncating rounds the non-negative extent half up: A4's 595.276 pt gives
    // 210.0, so 210.
    const double millimetres = std::trunc(points * unit * kMillimetresPerPoint + 0.5);
    // Written as !(<=) so that a NaN also yields nothing.
    if (!(millimetres <= static_cast<double>(std::numeric_limits<int>::max()))) {
        return std::nullopt;
    }
    return static_cast<int>(millimetres);
}

}  // namespace

std::optional<PdfPageSize> PageSizeOf(const PdfBox& box, double unit, long long rotation) {
    const std::optional<int> width = PointsToMillimetres(std::fabs(box.x2 - box.x1), unit);
    const std::optional<int> height = PointsToMillimetres(std::fabs(box.y2 - box.y1), unit);
    if (!width || !height) {
        return std::nullopt;
    }
    // A negative turn works too: -90 % 180 is -90, which swaps, while -180 and 540 do not.
    if (rotation % 180 == 0) {
        return PdfPageSize{*width, *height};
    }
    return PdfPageSize{*height, *width};
}

}  // namespace papersize
