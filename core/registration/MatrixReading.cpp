/*
 * Reads numbers, printers, drawings and answer records from the plot matrix and the server's
 * answers. Attribute text is parsed as a leading integer, drawings are matched by the exact text
 * of their SerialNo child, and answer records are the "record" elements of the answer element.
 * FindDrawingBySerialNo scans the list on every call, while DrawingIndex makes the same choice
 * once into a hash table. Both keep the first match that has LayoutItems, else the first match.
 */
#include "registration/MatrixReading.h"

#include <string>

#include "dav/GfxNode.h"
#include "protocol/AnswerReading.h"

namespace jobcore_registration {

long NumberOf(std::string_view text) { return jobcore_protocol::parseLeadingInteger(text); }

long AttrLong(const GfxNode& node, std::string_view name) {
    const std::string* text = node.getAttr(name);
    return text != nullptr ? jobcore_protocol::parseLeadingInteger(*text) : 0;
}

long PrinterIdOf(const GfxNode& department, std::string_view attribute) {
    const std::string* text = department.getAttr(attribute);
    // A missing or empty attribute gives -1, while the text "0" gives 0, so a zero id stays
    // distinct from no printer.
    if (text == nullptr || text->empty()) return -1;
    return jobcore_protocol::parseLeadingInteger(*text);
}

const GfxNode* FindDrawingBySerialNo(const GfxNode& drawingList, std::string_view serialNo) {
    const GfxNode* firstMatch = nullptr;
    for (int i = 0; i < drawingList.getChildSize(); ++i) {
        const GfxNode* drawing = drawingList.getChild(i);
        // Text and other non-element children are skipped.
        if (drawing->getType() != GfxNode::kElement) continue;
        const GfxNode* serial = drawing->getChild("SerialNo");
        if (serial == nullptr || serial->getText() != serialNo) continue;
        // The scan stops at the first match with LayoutItems; later matches are never looked at.
        if (drawing->getChild("LayoutItems") != nullptr) return drawing;
        if (firstMatch == nullptr) firstMatch = drawing;
    }
    return firstMatch;
}

// m_list is a reference, so the drawing list must outlive the index.
DrawingIndex::DrawingIndex(const GfxNode& drawingList) : m_list(drawingList) {
    for (int i = 0; i < drawingList.getChildSize(); ++i) {
        const GfxNode* drawing = drawingList.getChild(i);
        if (drawing->getType() != GfxNode::kElement) continue;
        const GfxNode* serial = drawing->getChild("SerialNo");
        if (serial == nullptr) continue;
        // emplace keeps the drawing already stored for a repeated serial number and reports added
        // as false.
        const auto [entry, added] = m_bySerialNo.emplace(serial->getText(), drawing);
        // Of several with the serial number, the first that has LayoutItems wins.
        if (!added && entry->second->getChild("LayoutItems") == nullptr && drawing->getChild("LayoutItems") != nullptr) {
            entry->second = drawing;
        }
    }
}

const GfxNode* DrawingIndex::find(std::string_view serialNo) const {
    // The map's key is std::string, so the view is copied for each look-up.
    const auto found = m_bySerialNo.find(std::string(serialNo));
    return found != m_bySerialNo.end() ? found->second : nullptr;
}

std::vector<const GfxNode*> AnswerRecords(const GfxNode& answer) {
    std::vector<const GfxNode*> records;
    const GfxNode* element = jobcore_protocol::answerElement(answer);
    if (element == nullptr) return records;
    for (int i = 0; i < element->getChildSize(); ++i) {
        const GfxNode* child = element->getChild(i);
        // Only element children named "record" count, in document order.
        if (child->getType() == GfxNode::kElement && child->getName() == "record") records.push_back(child);
    }
    return records;
}

}  // namespace jobcore_registration
