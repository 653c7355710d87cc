// PrinterFunction (after-processes) and PrinterFunction2 (trays and fold) of one printer.

#include <cstddef>
#include <string>

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

using Functions = PRINTER_FUNCTION_INFORMATION;
using Functions2 = PRINTER_FUNCTION2_INFORMATION;

// Matches the child named `name` whose PrinterNo attribute equals the decimal text of printerNo,
// so printerNo 2 matches PrinterNo="2" and each printer gets its own element under the same name.
GfxNode* FindPrinterElement(const GfxNode& node, std::string_view name, int printerNo) {
    return plotmodel::FindChildByNameAndAttr(node, name, "PrinterNo", std::to_string(printerNo));
}

// The element for the printer, emptied, or a new one.
GfxNode& RenewPrinterElement(GfxNode& node, std::string_view name, int printerNo) {
    GfxNode* element = FindPrinterElement(node, name, printerNo);
    // An existing element is reset in place rather than replaced, so it keeps its position among
    // its siblings, and the Set methods append fresh Function children instead of adding to old
    // ones.
    if (element == nullptr) {
        element = node.spawn(std::string(name));
    } else {
        plotmodel::ResetNode(*element);
    }
    // Written in both branches so that a later FindPrinterElement call with the same printerNo
    // finds this element again.
    element->setAttr("PrinterNo", static_cast<long long>(printerNo));
    return *element;
}

// Text and other non-element children, and elements with other names, are skipped by both Get
// methods.
bool IsFunction(const GfxNode& child) { return child.getType() == GfxNode::kElement && child.getName() == "Function"; }

}  // namespace

// Writes kFunctionCount Function children, then kPaperFoldCount ones, each labelled by Type from
// the name tables. GetPrinterFunctionInfo maps entries back by Type, so reading does not depend on
// this order.
void CGfxNodeExForOutputControl::SetPrinterFunctionInfo(int printerNo, const PRINTER_FUNCTION_INFORMATION& info) {
    GfxNode& printer = RenewPrinterElement(*this, "PrinterFunction", printerNo);
    for (std::size_t i = 0; i < Functions::kFunctionCount; ++i) {
        GfxNode* function = printer.spawn("Function");
        function->setAttr("Type", Functions::kFunctionNames[i]);
        // Check is stored as an integer attribute and read back with AttrToInt; fold entries below
        // carry only Check, with no Portrait or Landscape.
        function->setAttr("Check", static_cast<long long>(info.functions[i].check));
        function->setAttr("Portrait", info.functions[i].portrait);
        function->setAttr("Landscape", info.functions[i].landscape);
    }
    for (std::size_t i = 0; i < Functions::kPaperFoldCount; ++i) {
        GfxNode* function = printer.spawn("Function");
        function->setAttr("Type", Functions::kPaperFoldNames[i]);
        function->setAttr("Check", static_cast<long long>(info.paperFoldChecks[i]));
    }
}

// Returns 0 and leaves info untouched when the printer has no element, and 1 otherwise. Fields
// whose Type never appears keep the values info already had, and Types found in neither table are
// ignored. When a Type repeats, the later child wins.
int CGfxNodeExForOutputControl::GetPrinterFunctionInfo(int printerNo, PRINTER_FUNCTION_INFORMATION& info) const {
    const GfxNode* printer = FindPrinterElement(*this, "PrinterFunction", printerNo);
    if (printer == nullptr) return 0;
    for (int i = 0; i < printer->getChildSize(); ++i) {
        const GfxNode& function = *printer->getChild(i);
        if (!IsFunction(function)) continue;
        const std::string type = function.getAttrOr("Type");
        // The function names are tried first and the fold names only when the Type is not one of
        // them. IndexIn gives a negative index for no match, which is tested before the cast to
        // size_t.
        if (const int index = plotmodel::IndexIn(Functions::kFunctionNames, type); index >= 0) {
            PRINTER_FUNCTION_ELEMENT& element = info.functions[static_cast<std::size_t>(index)];
            element.check = plotmodel::AttrToInt(function, "Check");
            element.portrait = function.getAttrOr("Portrait");
            element.landscape = function.getAttrOr("Landscape");
        } else if (const int fold = plotmodel::IndexIn(Functions::kPaperFoldNames, type); fold >= 0) {
            info.paperFoldChecks[static_cast<std::size_t>(fold)] = plotmodel::AttrToInt(function, "Check");
        }
    }
    return 1;
}

// Only (size, type) pairs accepted by IsUsed are written, so the element holds at most kSizeCount
// times kTypeCount Function children.
void CGfxNodeExForOutputControl::SetPrinterFunction2Info(int printerNo, const PRINTER_FUNCTION2_INFORMATION& info) {
    GfxNode& printer = RenewPrinterElement(*this, "PrinterFunction2", printerNo);
    for (std::size_t size = 0; size < PAPER_SIZE_INFORMATION::kSizeCount; ++size) {
        for (std::size_t type = 0; type < Functions2::kTypeCount; ++type) {
            if (!Functions2::IsUsed(size, type)) continue;
            GfxNode* function = printer.spawn("Function");
            function->setAttr("Size", PAPER_SIZE_INFORMATION::kSizeNames[size]);
            function->setAttr("Type", Functions2::kTypeNames[type]);
            function->setAttr("ID", info.sizes[size].ids[type]);
        }
    }
}

// Mirrors SetPrinterFunction2Info. Children with an unknown Size or Type, or with a pair IsUsed
// rejects, are skipped, so info.sizes changes only at indexes the setter would write.
int CGfxNodeExForOutputControl::GetPrinterFunction2Info(int printerNo, PRINTER_FUNCTION2_INFORMATION& info) const {
    const GfxNode* printer = FindPrinterElement(*this, "PrinterFunction2", printerNo);
    if (printer == nullptr) return 0;
    for (int i = 0; i < printer->getChildSize(); ++i) {
        const GfxNode& function = *printer->getChild(i);
        if (!IsFunction(function)) continue;
        const int size = plotmodel::IndexIn(PAPER_SIZE_INFORMATION::kSizeNames, function.getAttrOr("Size"));
        const int type = plotmodel::IndexIn(Functions2::kTypeNames, function.getAttrOr("Type"));
        // Both indexes are tested before the casts below, because a negative index turned into
        // size_t would point far outside the arrays.
        if (size < 0 || type < 0) continue;
        const auto sizeIndex = static_cast<std::size_t>(size);
        const auto typeIndex = static_cast<std::size_t>(type);
        if (Functions2::IsUsed(sizeIndex, typeIndex)) info.sizes[sizeIndex].ids[typeIndex] = function.getAttrOr("ID");
    }
    return 1;
}
