// The PaperSize element of an output control: one child per paper size and free size,
// named after its kind (Equal, Fixed, Percent), carrying Size and Turn.

#include <cstddef>

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

constexpr std::string_view kPaperSize = "PaperSize";

std::string_view TurnText(const PAPER_SIZE_ELEMENT& element) {
    // If both flags are set, LEFT wins.
    if (element.turnLeft == 1) return "LEFT";
    if (element.turnRight == 1) return "RIGHT";
    return "NONE";
}

// A kind outside the three is written as Equal: the size is kept.
void WriteSizeElement(GfxNode& paperSize, std::string_view sizeName, const PAPER_SIZE_ELEMENT& element) {
    // For example, a kind of 7 or -1 is written as Equal with only Size and Turn.
    const bool known = element.kind >= PAPER_SIZE_ELEMENT::kEqual && element.kind <= PAPER_SIZE_ELEMENT::kPercent;
    const int kind = known ? element.kind : PAPER_SIZE_ELEMENT::kEqual;
    GfxNode* child = paperSize.spawn(std::string(PAPER_SIZE_ELEMENT::kKindNames[static_cast<std::size_t>(kind)]));
    child->setAttr("Size", sizeName);
    if (kind == PAPER_SIZE_ELEMENT::kFixed) child->setAttr("NewSize", element.newSize);
    if (kind == PAPER_SIZE_ELEMENT::kPercent) child->setAttr("Value", static_cast<long long>(element.percent));
    child->setAttr("Turn", TurnText(element));
}

void ReadSizeElement(const GfxNode& child, PAPER_SIZE_ELEMENT& element) {
    // Callers pass only children whose name is a kind, so the index is never negative here.
    // NewSize and percent are updated only for their own kind; other fields keep their earlier
    // values.
    element.kind = plotmodel::IndexIn(PAPER_SIZE_ELEMENT::kKindNames, child.getName());
    if (element.kind == PAPER_SIZE_ELEMENT::kFixed) element.newSize = child.getAttrOr("NewSize");
    if (element.kind == PAPER_SIZE_ELEMENT::kPercent) element.percent = plotmodel::AttrToInt(child, "Value");
    const std::string turn = child.getAttrOr("Turn");
    // A Turn other than LEFT or RIGHT clears both flags.
    element.turnLeft = turn == "LEFT" ? 1 : 0;
    element.turnRight = turn == "RIGHT" ? 1 : 0;
}

bool IsSizeKindElement(const GfxNode& child) {
    return child.getType() == GfxNode::kElement &&
           plotmodel::IndexIn(PAPER_SIZE_ELEMENT::kKindNames, child.getName()) >= 0;
}

// Fills the elements of `sizes` from the children whose Size names them.
template <std::size_t N, typename Elements>
void ReadSizes(const GfxNode& paperSize, const std::array<std::string_view, N>& names, Elements& sizes) {
    for (int i = 0; i < paperSize.getChildSize(); ++i) {
        const GfxNode& child = *paperSize.getChild(i);
        if (!IsSizeKindElement(child)) continue;
        // Children naming sizes of the other table are skipped, so one PaperSize node serves both
        // readers. A repeated Size overwrites, and the last child wins.
        const int index = plotmodel::IndexIn(names, child.getAttrOr("Size"));
        if (index >= 0) ReadSizeElement(child, sizes[static_cast<std::size_t>(index)]);
    }
}

}  // namespace

void CGfxNodeExForOutputControl::SetPaperSizeInfo(const PAPER_SIZE_INFORMATION& info) {
    GfxNode& paperSize = plotmodel::EnsureChild(*this, kPaperSize);
    // Paper sizes must be set before free sizes; see SetFreeSizeInfo.
    plotmodel::ResetNode(paperSize);
    for (std::size_t i = 0; i < PAPER_SIZE_INFORMATION::kSizeCount; ++i) {
        WriteSizeElement(paperSize, PAPER_SIZE_INFORMATION::kSizeNames[i], info.sizes[i]);
    }
}

void CGfxNodeExForOutputControl::SetFreeSizeInfo(const FREESIZE_INFORMATION& info) {
    GfxNode& paperSize = plotmodel::EnsureChild(*this, kPaperSize);
    // A second call must not leave two elements for one free size behind.
    for (int i = paperSize.getChildSize() - 1; i >= 0; --i) {
        const GfxNode& child = *paperSize.getChild(i);
        if (plotmodel::IndexIn(FREESIZE_INFORMATION::kSizeNames, child.getAttrOr("Size")) >= 0) paperSize.del(i);
    }
    for (std::size_t i = 0; i < FREESIZE_INFORMATION::kSizeCount; ++i) {
        WriteSizeElement(paperSize, FREESIZE_INFORMATION::kSizeNames[i], info.sizes[i]);
    }
}

int CGfxNodeExForOutputControl::GetPaperSizeInfo(PAPER_SIZE_INFORMATION& info) const {
    const GfxNode* paperSize = getChild(kPaperSize);
    // Returns 0 and leaves info untouched. Sizes the node does not mention also keep the caller's
    // values.
    if (paperSize == nullptr) return 0;
    ReadSizes(*paperSize, PAPER_SIZE_INFORMATION::kSizeNames, info.sizes);
    return 1;
}

int CGfxNodeExForOutputControl::GetFreeSizeInfo(FREESIZE_INFORMATION& info) const {
    const GfxNode* paperSize = getChild(kPaperSize);
    if (paperSize == nullptr) return 0;
    ReadSizes(*paperSize, FREESIZE_INFORMATION::kSizeNames, info.sizes);
    return 1;
}

int CGfxNodeExForOutputControl::CheckPaperSizeNode(const GfxNode& element) {
    const int kind = plotmodel::IndexIn(PAPER_SIZE_ELEMENT::kKindNames, element.getName());
    // Names that are not a kind pass. A kind needs Size and Turn, plus NewSize for Fixed or Value
    // for Percent.
    if (kind < 0) return 1;
    if (element.getAttr("Size") == nullptr || element.getAttr("Turn") == nullptr) return 0;
    if (kind == PAPER_SIZE_ELEMENT::kFixed && element.getAttr("NewSize") == nullptr) return 0;
    if (kind == PAPER_SIZE_ELEMENT::kPercent && element.getAttr("Value") == nullptr) return 0;
    return 1;
}
