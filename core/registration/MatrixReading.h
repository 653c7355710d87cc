#pragma once
// Reading the plot matrix and the server's answers the way the registration needs
// them: numbers from attributes, a department's printers and copies, a drawing by its
// serial number, and the records of an answer.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GfxNode;

namespace jobcore_registration {

// The text read as a C library integer (leading blanks, sign, digits); 0 without one.
long NumberOf(std::string_view text);
// The attribute read as a C library integer; 0 when it is missing or holds no number.
long AttrLong(const GfxNode& node, std::string_view name);
// The attribute as an integer when it is there and not empty, else -1 (no printer).
long PrinterIdOf(const GfxNode& department, std::string_view attribute);

// The drawing of the list whose child SerialNo has exactly this text; of several, the
// first that has LayoutItems (else the first). Null when none matches.
const GfxNode* FindDrawingBySerialNo(const GfxNode& drawingList, std::string_view serialNo);

// FindDrawingBySerialNo over one drawing list, answered from a table made once: a run
// looks a drawing up for every department, which would otherwise read the list each time.
class DrawingIndex {
public:
    explicit DrawingIndex(const GfxNode& drawingList);
    const GfxNode& list() const { return m_list; }
    const GfxNode* find(std::string_view serialNo) const;

private:
    const GfxNode& m_list;
    std::unordered_map<std::string, const GfxNode*> m_bySerialNo;
};

// The "record" children of wps/answer, in order (none when there is no wps/answer).
std::vector<const GfxNode*> AnswerRecords(const GfxNode& answer);

}  // namespace jobcore_registration
