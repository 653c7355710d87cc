/*
 * Decides a drawing file's kind from its extension, hands measurement to the TIFF or PDF reader,
 * and names paper sizes. One five-entry A-series table serves both the exact-match pass and the
 * smallest-holder pass of classifyPaperSize, as well as the lookup by name.
 */
#include "drawing/DrawingSize.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarnwickd::drawing {

namespace {

// Sides in millimetres, short side first; classifyPaperSize turns them to the direction of the
// size it is given.
struct StandardSize {
    const char* name;
    int shortSide;
    int longSide;
};

// In search order: the first that fits is the smallest.
constexpr std::array<StandardSize, 5> kStandardSizes{{
    {"A4", 210, 297}, {"A3", 297, 420}, {"A2", 420, 594}, {"A1", 594, 841}, {"A0", 841, 1189}}};

}  // namespace

// The extension is lowercased byte by byte, so ".TIF" and ".Pdf" count; a file with no extension
// is Other.
DrawingKind kindOfFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".tif" || extension == ".tiff") return DrawingKind::Tiff;
    if (extension == ".pdf") return DrawingKind::Pdf;
    return DrawingKind::Other;
}

std::string portraitTypeOf(DrawingKind kind) {
    switch (kind) {
        case DrawingKind::Tiff:
            return "tiff";
        case DrawingKind::Pdf:
            return "pdf";
        case DrawingKind::Other:
            break;
    }
    return {};
}

Measurement measureDrawing(const std::filesystem::path& path) {
    switch (kindOfFile(path)) {
        case DrawingKind::Tiff:
            return measureTiff(path);
        case DrawingKind::Pdf:
            return measurePdf(path);
        case DrawingKind::Other:
            break;
    }
    return {std::nullopt, "not a TIFF or PDF drawing"};
}

PaperSizeName classifyPaperSize(Millimetres size) {
    // A square size counts as portrait (1).
    const int direction = size.width > size.height ? 2 : 1;
    const auto sides = [direction](const StandardSize& standard) {
        return direction == 1 ? Millimetres{standard.shortSide, standard.longSide}
                              : Millimetres{standard.longSide, standard.shortSide};
    };
    // The exact pass comes first, in the size's own direction: 297x210 is A4 with direction 2.
    for (const StandardSize& standard : kStandardSizes) {
        if (sides(standard) == size) return {standard.name, direction};
    }
    // Then the first size whose oriented sides both hold it: 250x350 is too wide for A4 (210) but
    // fits A3 (297x420), so it is A3.
    for (const StandardSize& standard : kStandardSizes) {
        const Millimetres limit = sides(standard);
        if (size.width <= limit.width && size.height <= limit.height) return {standard.name, direction};
    }
    // Reached when either side exceeds A0 in that direction, for example 900x1300.
    return {"不定形", direction};
}

// Names match exactly and case-sensitively, and the result is always upright whatever the caller's
// direction.
std::optional<Millimetres> standardPaperSize(std::string_view name) {
    for (const StandardSize& standard : kStandardSizes) {
        if (name == standard.name) return Millimetres{standard.shortSide, standard.longSide};
    }
    return std::nullopt;
}

}  // namespace tarnwickd::drawing
