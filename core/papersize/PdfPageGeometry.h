#pragma once
// A PDF page's size in whole millimetres from its page box, unit scale and
// rotation: the one rule both PDF readers (the byte scanner and the library
// reader) apply.

#include <optional>

namespace papersize {

struct PdfPageSize {
    int widthMm = 0;
    int heightMm = 0;
};

// The four numbers of a page box, in points.
struct PdfBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Width and height are the box's extent (its corners may come in either
// order) times the unit scale, rounded half up to whole millimetres; a quarter
// turn (any rotation that is not a multiple of 180) exchanges them. Nothing
// when a size does not fit an int.
std::optional<PdfPageSize> PageSizeOf(const PdfBox& box, double unit, long long rotation);

}  // namespace papersize
