/*
 * Builds a PRINT_INFORMATION with a distinct value in each field, loads it into an OutputControl
 * node for printers 1 and 2, and round-trips any node tree through XML bytes into a chosen root
 * type. The helpers chain together: SampleSettings feeds MakeOutputControl, and its node goes
 * through ThroughXml, so a test can compare what comes back with what went in. Nothing is shared
 * between calls, and each call returns a new object that the caller owns.
 */
#pragma once
// Sample settings and XML round trips shared by the plot model tests.

#include <memory>
#include <string>

#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxXmlFile.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/PlotInstructionRecords.h"

namespace plottest {

// Settings with a distinct value in every field that the XML can carry.
inline PRINT_INFORMATION SampleSettings() {
    PRINT_INFORMATION info;
    // The values fill the basic fields in declaration order. The string holds an ampersand, which
    // the XML writer has to escape, so the round trip exercises escaping.
    info.basic = {3, 10, 20, -5, 7, 1, "cover&sheet.xml", 1};
    info.stamp.isUse = 1;
    for (std::size_t i = 0; i < info.stamp.stamps.size(); ++i) {
        // Each stamp pair carries its index, so a slot that is lost or swapped in the round trip
        // shows up as a mismatch. The non-ASCII prefixes also exercise the Shift_JIS writing in
        // ThroughXml.
        info.stamp.stamps[i] = {"縦" + std::to_string(i), "横" + std::to_string(i)};
    }
    // Only some slots are filled: paper sizes 0, 1 and 5, and free sizes 2 and 9 below. The other
    // slots keep their defaults.
    info.paperSize.sizes[0] = {PAPER_SIZE_ELEMENT::kFixed, "A3", 0, 1, 0};
    info.paperSize.sizes[1] = {PAPER_SIZE_ELEMENT::kPercent, "", 71, 0, 1};
    info.paperSize.sizes[5] = {PAPER_SIZE_ELEMENT::kFixed, "A1", 0, 0, 0};
    info.freeSize.sizes[2] = {PAPER_SIZE_ELEMENT::kPercent, "", 50, 0, 1};
    info.freeSize.sizes[9] = {PAPER_SIZE_ELEMENT::kEqual, "", 0, 1, 0};
    for (std::size_t p = 0; p < 2; ++p) {
        PRINTER_FUNCTION_INFORMATION& functions = info.printerFunction[p];
        for (std::size_t i = 0; i < functions.functions.size(); ++i) {
            // Kinds alternate 0 and 1 by index, and the labels encode p*10+i. Slot 3 gives L3/P3
            // for the first printer and L13/P13 for the second.
            functions.functions[i] = {static_cast<int>(i % 2), "L" + std::to_string(p * 10 + i),
                                      "P" + std::to_string(p * 10 + i)};
        }
        functions.paperFoldChecks = {1, 0, 17};
        for (std::size_t size = 0; size < PAPER_SIZE_INFORMATION::kSizeCount; ++size) {
            for (std::size_t type = 0; type < PRINTER_FUNCTION2_INFORMATION::kTypeCount; ++type) {
                // Only (size, type) pairs that IsUsed accepts get an id, computed as
                // 100*(p+1)+10*size+type. For example, p=1, size=2, type=3 gives 223.
                if (!PRINTER_FUNCTION2_INFORMATION::IsUsed(size, type)) continue;
                info.printerFunction2[p].sizes[size].ids[type] = std::to_string(100 * (p + 1) + 10 * size + type);
            }
        }
    }
    return info;
}

// An OutputControl holding every part of `info`, for printers 1 and 2.
inline std::unique_ptr<CGfxNodeExForOutputControl> MakeOutputControl(const PRINT_INFORMATION& info,
                                                                     const std::string& name = "DEPT") {
    auto control = std::make_unique<CGfxNodeExForOutputControl>();
    control->Initialize();
    control->SetDeptName(name);
    control->SetBasicInformation(info.basic, 1, 1);
    control->SetStampInformation(info.stamp);
    control->SetPaperSizeInfo(info.paperSize);
    control->SetFreeSizeInfo(info.freeSize);
    for (int p = 1; p <= 2; ++p) {
        // The setters number printers from 1 while the arrays index from 0, hence p - 1.
        control->SetPrinterFunctionInfo(p, info.printerFunction[static_cast<std::size_t>(p - 1)]);
        control->SetPrinterFunction2Info(p, info.printerFunction2[static_cast<std::size_t>(p - 1)]);
    }
    return control;
}

// The tree written as Shift_JIS XML and read back into a root of type Root.
template <typename Root>
std::unique_ptr<Root> ThroughXml(const GfxNode& element) {
    auto document = GfxNodeEx::newDocument();
    // The element is duplicated into the new document rather than moved, so the caller keeps its
    // own tree.
    document->add(element.duplicate(true));
    const std::string bytes = gfxDocumentBytes(*document);
    // Root must be constructible from a node kind and a name. The new root is the target that the
    // parser fills.
    auto root = std::make_unique<Root>(GfxNode::kDocument, std::string());
    GfxSax2(*root).parse(bytes.data(), bytes.size());
    return root;
}

}  // namespace plottest
