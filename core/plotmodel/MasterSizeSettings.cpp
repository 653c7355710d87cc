/*
 * Builds the stamp, paper-size and free-size records of a department from master-data rows. Every
 * row is placed by looking up its PaperSize attribute in the record's own size-name table, and a
 * row naming any other size is skipped. Stamp rows fill the portrait or landscape text by
 * PrintDirect. Size rows go through ApplySizeRow, which switches on GroupName. Every size element
 * is first reset to Equal, then the rows are applied in their given order, so a later row for the
 * same size and group overwrites an earlier one.
 */
#include "plotmodel/MasterSizeSettings.h"

#include <string>

#include "jobcore/DIzizUtil.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace plotmodel {

namespace {

constexpr int kDefaultPercent = 100;

std::string SizeValueOf(const GfxNode& row) {
    std::string value = row.getAttrOr("SizeValue");
    // Every SizeValue read here, numeric or text, passes through the same ampersand replacement
    // before it is stored or converted.
    DIzizUtil::ReplaceAMPStr(value);
    return value;
}

PAPER_SIZE_ELEMENT DefaultElement(std::string_view newSize) {
    PAPER_SIZE_ELEMENT element;
    element.kind = PAPER_SIZE_ELEMENT::kEqual;
    element.percent = kDefaultPercent;
    element.newSize = std::string(newSize);
    return element;
}

// Applies one size-handling row to the element of its size.
void ApplySizeRow(const GfxNode& row, PAPER_SIZE_ELEMENT& element, bool fixedAllowed) {
    const std::string group = row.getAttrOr("GroupName");
    // With fixedAllowed false, a SCALE_PAPER row falls through to the other tests, matches
    // neither, and changes nothing.
    if (group == "SCALE_PAPER" && fixedAllowed) {
        element.kind = PAPER_SIZE_ELEMENT::kFixed;
        element.newSize = SizeValueOf(row);
    } else if (group == "SCALE_PERCENT") {
        element.percent = TextToInt(SizeValueOf(row));
        // The kind follows the latest percent row, so it also replaces an earlier Fixed while
        // newSize stays as it was. For example, SizeValue "100" gives kEqual and "70" gives
        // kPercent with percent 70.
        element.kind = element.percent == kDefaultPercent ? PAPER_SIZE_ELEMENT::kEqual : PAPER_SIZE_ELEMENT::kPercent;
    } else if (group == "ROTATE") {
        const int turn = TextToInt(SizeValueOf(row));
        // Any value other than 1 or 2 clears both flags, so a later ROTATE row fully replaces an
        // earlier one.
        element.turnLeft = turn == 1 ? 1 : 0;
        element.turnRight = turn == 2 ? 1 : 0;
    }
}

template <typename Sizes, std::size_t N>
void ApplySizeRows(const std::vector<const GfxNode*>& rows, const std::array<std::string_view, N>& names, Sizes& sizes,
                   bool fixedAllowed) {
    for (const GfxNode* row : rows) {
        // A negative index means the name is not in the table; such rows are dropped.
        const int index = IndexIn(names, row->getAttrOr("PaperSize"));
        if (index >= 0) ApplySizeRow(*row, sizes[static_cast<std::size_t>(index)], fixedAllowed);
    }
}

}  // namespace

STAMP_INFORMATION CreateStampInfo_(const std::vector<const GfxNode*>& rows) {
    STAMP_INFORMATION info;
    for (const GfxNode* row : rows) {
        const int size = IndexIn(PAPER_SIZE_INFORMATION::kSizeNames, row->getAttrOr("PaperSize"));
        if (size < 0) continue;
        STAMP_ELEMENT& stamp = info.stamps[static_cast<std::size_t>(size)];
        // A PrintDirect other than 1 or 2 sets nothing, and a later row for the same size and
        // direction overwrites an earlier one.
        const int direction = AttrToInt(*row, "PrintDirect");
        if (direction == 1) stamp.portrait = SizeValueOf(*row);
        if (direction == 2) stamp.landscape = SizeValueOf(*row);
    }
    for (const STAMP_ELEMENT& stamp : info.stamps) {
        // isUse is only ever raised here, never cleared, and only when at least one size has a
        // stamp text.
        if (!stamp.portrait.empty() || !stamp.landscape.empty()) info.isUse = 1;
    }
    return info;
}

PAPER_SIZE_INFORMATION CreatePaperSizeInfo_(const std::vector<const GfxNode*>& rows) {
    PAPER_SIZE_INFORMATION info;
    // Each element, whatever its own size, starts with the table's first name as its new size.
    for (PAPER_SIZE_ELEMENT& element : info.sizes) element = DefaultElement(PAPER_SIZE_INFORMATION::kSizeNames[0]);
    ApplySizeRows(rows, PAPER_SIZE_INFORMATION::kSizeNames, info.sizes, true);
    return info;
}

FREESIZE_INFORMATION CreateFreeSizeInfo_(const std::vector<const GfxNode*>& rows) {
    FREESIZE_INFORMATION info;
    for (PAPER_SIZE_ELEMENT& element : info.sizes) element = DefaultElement(FREESIZE_INFORMATION::kSizeNames[0]);
    // false: SCALE_PAPER rows are ignored for free sizes, so their kind never becomes Fixed.
    ApplySizeRows(rows, FREESIZE_INFORMATION::kSizeNames, info.sizes, false);
    return info;
}

}  // namespace plotmodel
