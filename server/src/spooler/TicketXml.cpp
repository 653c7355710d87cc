/*
 * Turns a JobTicket into the hot-folder ticket document. It builds a GfxNode tree with one root
 * and fixed Job, Department, Printer, Drawing and Output children, then one Finishing element per
 * finishing entry. Stamp and CoverSheet elements are added only when they apply. The caller
 * supplies the drawing's file name, and gfxDocumentBytes serializes the tree.
 */
#include "spooler/TicketXml.h"

#include "dav/GfxNode.h"
#include "dav/GfxXmlFile.h"

namespace tarnwickd::spooler {

namespace {

// Only 1 and 2 have names; 0 and any other value give an empty string, so Rotate is always written
// but is empty when there is no rotation.
const char* rotationName(int rotation) {
    switch (rotation) {
        case 1:
            return "LEFT";
        case 2:
            return "RIGHT";
        default:
            return "";
    }
}

}  // namespace

// Elements are spawned in this fixed order, so the document always lists them as the layout in
// TicketXml.h shows.
std::string ticketDocument(const JobTicket& ticket, const std::string& drawingFile) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* root = document->spawn("TarnwickJob");
    root->setAttr("version", "1");

    GfxNode* job = root->spawn("Job");
    job->setAttr("Number", ticket.jobNumber);
    // Numeric fields go straight to setAttr; the strings a reader sees come from the GfxNode
    // attribute overloads.
    job->setAttr("Detail", ticket.detailId);
    job->setAttr("Header", ticket.headerId);
    job->setAttr("Entry", ticket.entryNo);
    job->setAttr("PlotKind", ticket.plotKind);
    job->setAttr("User", ticket.printUser);
    job->setAttr("UserGroup", ticket.printGroup);
    root->spawn("Department")->setAttr("Name", ticket.department);
    GfxNode* printer = root->spawn("Printer");
    printer->setAttr("Name", ticket.printerName);
    printer->setAttr("Model", ticket.printerModel);

    const OutputPlan& output = ticket.output;
    GfxNode* drawing = root->spawn("Drawing");
    drawing->setAttr("File", drawingFile);
    drawing->setAttr("PlanID", ticket.planId);
    drawing->setAttr("DrawingNo", ticket.drawingNumber);
    drawing->setAttr("Size", output.drawingSize);
    drawing->setAttr("Direction", output.direction);
    drawing->setAttr("WidthMm", output.widthMm);
    drawing->setAttr("HeightMm", output.heightMm);

    GfxNode* out = root->spawn("Output");
    out->setAttr("Copies", ticket.copies);
    out->setAttr("Size", output.outputSize);
    // The boolean is written as 1 or 0, not as true or false.
    out->setAttr("Fit", output.fitToPage ? 1 : 0);
    out->setAttr("ScalePercent", output.scalePercent);
    out->setAttr("Rotate", rotationName(output.rotation));
    out->setAttr("MarginLeft", ticket.marginLeft);
    out->setAttr("MarginRight", ticket.marginRight);
    out->setAttr("OffsetX", ticket.offsetX);
    out->setAttr("OffsetY", ticket.offsetY);

    // One Finishing element per entry, in the ticket's order; an empty finishing list writes none.
    for (const auto& finishing : ticket.finishing) {
        GfxNode* entry = root->spawn("Finishing");
        entry->setAttr("Group", finishing.group);
        entry->setAttr("Id", finishing.id);
    }
    // Stamp is left out entirely when the plan has no stamp layout, rather than written with an
    // empty Layout.
    if (!output.stampLayout.empty()) root->spawn("Stamp")->setAttr("Layout", output.stampLayout);
    // Unlike Stamp, CoverSheet is written for any cover sheet, even when its layout name is empty.
    if (ticket.isCoverSheet) root->spawn("CoverSheet")->setAttr("Layout", ticket.coverSheetLayout);
    return gfxDocumentBytes(*document, true);
}

}  // namespace tarnwickd::spooler
