/*
 * Reads rows out of answers. Row collection and counting start from answerElement, firstRecordRow
 * looks up wps/answer/record by path, and both ObjectID and the count text become numbers through
 * parseLeadingInteger.
 */
#include "protocol/RecordAnswers.h"

#include "protocol/AnswerReading.h"

namespace jobcore_protocol {

std::vector<GfxNode*> recordRows(const GfxNode& answer) {
    std::vector<GfxNode*> rows;
    const GfxNode* element = answerElement(answer);
    // With no answer element the vector comes back empty rather than null.
    if (element == nullptr) return rows;
    for (int i = 0; i < element->getChildSize(); ++i) {
        GfxNode* child = element->getChild(i);
        // Children with any other name are skipped, so rows keep their answer order without gaps.
        if (child->getName() == "record") rows.push_back(child);
    }
    return rows;
}

GfxNode* firstRecordRow(const GfxNode& answer) { return answer.getChild("wps/answer/record"); }

long rowObjectId(const GfxNode& row) { return parseLeadingInteger(row.getAttrOr("ObjectID")); }

long recordCount(const GfxNode& answer) {
    const GfxNode* element = answerElement(answer);
    return element == nullptr ? 0 : parseLeadingInteger(element->getText());
}

}  // namespace jobcore_protocol
