/*
 * Builds one matrix cell from an output control and a drawing. The control is deep-copied into a
 * new CGfxNodeExForOutputControl, and then the drawing's FileName, SerialNo, document-server
 * identifiers and, when it can be classified, original paper size are set on it as attributes. The
 * helpers only add attributes to the cell and do not change the copied children.
 */
#include "plotmodel/DistributionCell.h"

#include <string>
#include <string_view>

#include "dav/GfxNode.h"
#include "jobcore/CFileSize.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/DIzizUtil.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace plotmodel {

namespace {

constexpr std::string_view kDocumentServerAttributes[] = {"IsQuillon", "DeploymentId", "EntryId", "FolderId",
                                                          "PortraitType"};

// A missing child gives an empty string, so the FileName and SerialNo attributes are always set,
// possibly empty.
std::string ChildText(const GfxNode& parent, std::string_view name) {
    const GfxNode* child = parent.getChild(name);
    return child != nullptr ? child->getText() : std::string();
}

// The identifiers sit on FileName as the plot file writes them; the client's rows may
// carry them on the Drawing itself.
void CopyDocumentServerAttributes(const GfxNode& drawing, GfxNode& cell) {
    const GfxNode* fileName = drawing.getChild("FileName");
    // FileName is used when it carries IsQuillon, and otherwise the Drawing itself. If neither
    // carries IsQuillon, nothing is copied, and each listed attribute is copied only when present.
    const GfxNode* holder = fileName != nullptr && fileName->getAttr("IsQuillon") != nullptr ? fileName : &drawing;
    if (holder->getAttr("IsQuillon") == nullptr) return;
    for (std::string_view name : kDocumentServerAttributes) {
        if (const std::string* value = holder->getAttr(name)) cell.setAttr(name, *value);
    }
}

void CopyOriginalSize(const GfxNode& drawing, GfxNode& cell) {
    const GfxNode* originalSize = drawing.getChild("OriginalSize");
    if (originalSize == nullptr) return;
    const tmSIZE size{AttrToInt(*originalSize, "Xmm"), AttrToInt(*originalSize, "Ymm")};
    CFileSize classifier;
    std::string sizeName;
    int direction = 0;
    // When GetPaperSize returns 1, no size attribute is set at all, so HaveSizeInfo is absent
    // rather than "0". Any other result records the Xmm/Ymm pair with the name and direction it
    // produced.
    if (classifier.GetPaperSize(size, &sizeName, &direction) == 1) return;
    cell.setAttr("HaveSizeInfo", "1");
    cell.setAttr("OrgXmm", static_cast<long long>(size.cx));
    cell.setAttr("OrgYmm", static_cast<long long>(size.cy));
    cell.setAttr("OrgSizeName", sizeName);
    cell.setAttr("OrgDirection", static_cast<long long>(direction));
}

}  // namespace

bool IsDrawing(const GfxNode& node) { return node.getType() == GfxNode::kElement && node.getName() == "Drawing"; }

std::unique_ptr<GfxNode> MakeDistributionCell(const GfxNode& outputControl, const GfxNode& drawing) {
    // The cell is built as the output-control class, so its basic and stamp accessors can be used
    // on it.
    auto cell = std::make_unique<CGfxNodeExForOutputControl>();
    CopyNodeInto(*cell, outputControl);
    std::string fileName = ChildText(drawing, "FileName");
    cell->setAttr("FileName", DIzizUtil::ReplaceAMPStr(fileName));
    CopyDocumentServerAttributes(drawing, *cell);
    cell->setAttr("SerialNo", ChildText(drawing, "SerialNo"));
    CopyOriginalSize(drawing, *cell);
    return cell;
}

}  // namespace plotmodel
