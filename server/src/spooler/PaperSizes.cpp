/*
 * Classifies measured drawings into size names, looks sizes up by name and builds their CUPS media
 * names. Standard sizes come from the drawing library; free sizes are the table's own list.
 * classify() always keeps the direction from the standard classification and only swaps the name.
 */
#include "spooler/PaperSizes.h"

#include "drawing/DrawingSize.h"

namespace tarnwickd::spooler {

namespace {

// Direction 2 puts the long side across. Example: A4 (210x297) matches width 210 and height 297 in
// direction 1, or width 297 and height 210 in direction 2.
bool exactly(const PaperSize& size, int direction, int width, int height) {
    return direction == 2 ? size.longMm == width && size.shortMm == height
                          : size.shortMm == width && size.longMm == height;
}

std::optional<PaperSize> standardSize(std::string_view name) {
    const auto size = drawing::standardPaperSize(name);
    if (!size) return std::nullopt;
    return PaperSize{std::string(name), size->width, size->height};
}

}  // namespace

PaperSizeTable::PaperSizeTable(std::vector<PaperSize> freeSizes) : m_freeSizes(std::move(freeSizes)) {}

PaperSize PaperSizeTable::freeSizeFromTenths(std::string name, long long shortTenths, long long longTenths) {
    // This rounds 0.1 mm to the nearest millimetre: 2105 gives 211 and 2104 gives 210.
    return {std::move(name), static_cast<int>((shortTenths + 5) / 10), static_cast<int>((longTenths + 5) / 10)};
}

SizeClass PaperSizeTable::classify(int widthMm, int heightMm) const {
    // The standard sizes as the clients classify them; a free size only by an exact
    // match where no standard size matches exactly.
    const drawing::PaperSizeName standard = drawing::classifyPaperSize({widthMm, heightMm});
    const auto known = standardSize(standard.name);
    // The standard name may be only the smallest size that holds the drawing, so it wins only on
    // an exact fit; otherwise an exact free size takes over.
    if (known && exactly(*known, standard.direction, widthMm, heightMm)) return {standard.name, standard.direction};
    for (const auto& size : m_freeSizes) {
        if (exactly(size, standard.direction, widthMm, heightMm)) return {size.name, standard.direction};
    }
    // With no exact match, the standard classification stands, whether that is a larger standard
    // size or the oversize name.
    return {standard.name, standard.direction};
}

std::optional<PaperSize> PaperSizeTable::find(std::string_view name) const {
    if (auto standard = standardSize(name)) return standard;
    for (const auto& size : m_freeSizes) {
        if (size.name == name) return size;
    }
    return std::nullopt;
}

std::string PaperSizeTable::mediaName(const PaperSize& size) {
    const std::string dimensions = std::to_string(size.shortMm) + "x" + std::to_string(size.longMm) + "mm";
    // substr(1) drops the leading letter: "A1" at 594x841 gives "iso_a1_594x841mm".
    if (standardSize(size.name)) return "iso_a" + size.name.substr(1) + "_" + dimensions;
    // PWG names are ASCII: a free size is known by its number ("不定形ｻｲｽﾞ3" -> "free3").
    std::string number;
    // Only ASCII digits are kept; a name without any gives "custom_free_" followed by the
    // dimensions.
    for (char c : size.name) {
        if (c >= '0' && c <= '9') number += c;
    }
    return "custom_free" + number + "_" + dimensions;
}

}  // namespace tarnwickd::spooler
