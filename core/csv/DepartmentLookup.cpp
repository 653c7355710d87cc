/*
 * Asks the server for a group whose GroupID is the name, quoted as SQL text, and whose DeleteFlag
 * is 0. The name is accepted only when the first record carries exactly that GroupID; an answer
 * that tests false counts as known.
 */
#include "csv/DepartmentLookup.h"

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "protocol/RecordAnswers.h"
#include "protocol/SqlLiteral.h"

namespace jobcore_csv {

bool departmentIsKnown(CRequest& request, const std::string& name) {
    const auto answer =
        request.item_list("group", "GroupID=" + jobcore_protocol::quoteSqlText(name) + " AND DeleteFlag=0");
    if (!answer) return true;
    const GfxNode* record = jobcore_protocol::firstRecordRow(*answer);
    return record != nullptr && record->getAttrOr("GroupID") == name;
}

}  // namespace jobcore_csv
