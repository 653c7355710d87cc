/*
 * Reads and writes an OutputControl element as attributes on itself and on two child elements,
 * BasicInformation and StampInformation. SetBasicInformation writes margins, offsets and
 * optionally copies to the child, and on request writes the job attributes both on this node and
 * on a DepartmentCode parent. GetBasicInformation reads them back, but takes cover sheet and job
 * unit only from such a parent. SetStampInformation rebuilds the stamp child with one Stamp per
 * paper size, and GetStampInformation matches Stamps back by their Size name. Each getter returns
 * 0 and leaves info untouched when its child is absent, and 1 otherwise.
 */
#include "jobcore/CGfxNodeExForOutputControl.h"

#include <cstddef>

#include "plotmodel/PlotNodeHelpers.h"

using plotmodel::AttrToInt;
using plotmodel::EnsureChild;

namespace {

constexpr std::string_view kBasicInformation = "BasicInformation";
constexpr std::string_view kStampInformation = "StampInformation";

// True only when the node is attached and its parent is named DepartmentCode; the job attributes
// are mirrored to and read from that parent.
bool HasDepartmentCodeParent(const GfxNode& node) {
    const GfxNode* parent = node.getParent();
    return parent != nullptr && parent->getName() == "DepartmentCode";
}

// PrintSouhu, PrintJobUnit and, for set units, PrintDirection "0".
void WriteJobAttributes(GfxNode& node, const SYUTUZU_BASIC_INFORMATION& info) {
    // With hasCoverSheet other than 1, PrintSouhu is still written as an empty value, so an
    // earlier file name is overwritten rather than kept.
    node.setAttr("PrintSouhu", info.hasCoverSheet == 1 ? std::string_view(info.coverSheetFile) : std::string_view());
    node.setAttr("PrintJobUnit", static_cast<long long>(info.jobUnit));
    // Only job unit 1 forces PrintDirection to "0"; for other units an existing PrintDirection
    // stays as it was.
    if (info.jobUnit == 1) node.setAttr("PrintDirection", "0");
}

}  // namespace

CGfxNodeExForOutputControl::CGfxNodeExForOutputControl() : GfxNodeEx(kElement, "OutputControl") {}

CGfxNodeExForOutputControl::CGfxNodeExForOutputControl(int type, std::string name) : GfxNodeEx(type, std::move(name)) {}

CGfxNodeExForOutputControl::~CGfxNodeExForOutputControl() = default;

std::unique_ptr<GfxNode> CGfxNodeExForOutputControl::makeEmpty(int type, std::string name) const {
    return std::make_unique<CGfxNodeExForOutputControl>(type, std::move(name));
}

void CGfxNodeExForOutputControl::Initialize() {
    // The type and name are set again after the reset, so the node reads as an OutputControl
    // element.
    plotmodel::ResetNode(*this);
    setType(kElement);
    setName("OutputControl");
}

void CGfxNodeExForOutputControl::SetDeptName(std::string_view name) { setAttr("Name", name); }

void CGfxNodeExForOutputControl::SetDeptObjectID(std::string_view objectId) { setAttr("t_group_ObjectID", objectId); }

void CGfxNodeExForOutputControl::SetSouhuName(std::string_view coverSheet) { setAttr("PrintSouhu", coverSheet); }

void CGfxNodeExForOutputControl::SetJobSetPrintInfo(int direction, int unit) {
    setAttr("PrintDirection", static_cast<long long>(direction));
    setAttr("PrintJobUnit", static_cast<long long>(unit));
}

void CGfxNodeExForOutputControl::SetBasicInformation(const SYUTUZU_BASIC_INFORMATION& info, int withJob,
                                                     int withCopies) {
    GfxNode& basic = EnsureChild(*this, kBasicInformation);
    // Copies is written only when withCopies is nonzero; otherwise this call leaves it alone.
    if (withCopies != 0) basic.setAttr("Copies", static_cast<long long>(info.copies));
    basic.setAttr("LeftMargin", static_cast<long long>(info.leftMargin));
    basic.setAttr("UpperMargin", static_cast<long long>(info.upperMargin));
    basic.setAttr("XOffset", static_cast<long long>(info.xOffset));
    basic.setAttr("YOffset", static_cast<long long>(info.yOffset));
    // Job attributes are written only when withJob is exactly 1; for example, withJob 2 writes
    // margins and offsets only.
    if (withJob != 1) return;
    WriteJobAttributes(*this, info);
    // Mirrored onto a DepartmentCode parent because GetBasicInformation reads cover sheet and job
    // unit from there, not from this node.
    if (HasDepartmentCodeParent(*this)) WriteJobAttributes(*getParent(), info);
}

int CGfxNodeExForOutputControl::GetBasicInformation(SYUTUZU_BASIC_INFORMATION& info) const {
    const GfxNode* basic = getChild(kBasicInformation);
    if (basic == nullptr) return 0;
    info.copies = AttrToInt(*basic, "Copies");
    info.leftMargin = AttrToInt(*basic, "LeftMargin");
    info.upperMargin = AttrToInt(*basic, "UpperMargin");
    info.xOffset = AttrToInt(*basic, "XOffset");
    info.yOffset = AttrToInt(*basic, "YOffset");
    // Without a DepartmentCode parent, coverSheetFile, hasCoverSheet and jobUnit keep whatever the
    // caller already had in info.
    if (HasDepartmentCodeParent(*this)) {
        const GfxNode& department = *getParent();
        info.coverSheetFile = department.getAttrOr("PrintSouhu");
        // hasCoverSheet is derived from the name: an empty PrintSouhu gives 0, and "cover.tif"
        // gives 1.
        info.hasCoverSheet = info.coverSheetFile.empty() ? 0 : 1;
        info.jobUnit = AttrToInt(department, "PrintJobUnit");
    }
    return 1;
}

void CGfxNodeExForOutputControl::SetStampInformation(const STAMP_INFORMATION& info) {
    GfxNode& stamps = EnsureChild(*this, kStampInformation);
    // The child is reset before the Stamps are spawned, so repeated calls rebuild the list of
    // kSizeCount Stamps instead of appending to old ones.
    plotmodel::ResetNode(stamps);
    stamps.setAttr("IsUse", static_cast<long long>(info.isUse));
    for (std::size_t i = 0; i < PAPER_SIZE_INFORMATION::kSizeCount; ++i) {
        GfxNode* stamp = stamps.spawn("Stamp");
        stamp->setAttr("Size", PAPER_SIZE_INFORMATION::kSizeNames[i]);
        stamp->setAttr("Portrait", info.stamps[i].portrait);
        stamp->setAttr("Landscape", info.stamps[i].landscape);
    }
}

int CGfxNodeExForOutputControl::GetStampInformation(STAMP_INFORMATION& info) const {
    const GfxNode* stamps = getChild(kStampInformation);
    if (stamps == nullptr) return 0;
    info.isUse = AttrToInt(*stamps, "IsUse");
    for (int i = 0; i < stamps->getChildSize(); ++i) {
        const GfxNode& stamp = *stamps->getChild(i);
        // Non-element children and elements not named Stamp are skipped.
        if (stamp.getType() != kElement || stamp.getName() != "Stamp") continue;
        const int size = plotmodel::IndexIn(PAPER_SIZE_INFORMATION::kSizeNames, stamp.getAttrOr("Size"));
        // A Size not in kSizeNames gives a negative index and is ignored. When Sizes repeat, the
        // last Stamp wins, and sizes with no Stamp keep their earlier values in info.
        if (size < 0) continue;
        STAMP_ELEMENT& element = info.stamps[static_cast<std::size_t>(size)];
        element.portrait = stamp.getAttrOr("Portrait");
        element.landscape = stamp.getAttrOr("Landscape");
    }
    return 1;
}
