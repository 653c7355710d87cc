/*
 * Asks the server two master-data questions for a CSV plot list: whether a department is known,
 * through the filtered group list, and whether a plot kind exists, through one SQL statement on
 * t_printtype. Each looks only at the first record row.
 */
#include "csv/MasterDataLookups.h"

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
    // The first row's GroupID must equal name exactly, so a row the filter returned under another
    // GroupID is refused.
    return record != nullptr && record->getAttrOr("GroupID") == name;
}

bool plotKindExists(CRequest& request, const std::string& name) {
    auto holder = std::make_unique<GfxNodeEx>();
    holder->spawn("SqlList")->spawn("Sql")->setAttr(
        "value", "select PrintTypeID from t_printtype where DeleteFlag = 0 and PrintTypeID = " +
                     jobcore_protocol::quoteSqlText(name));
    const auto answer = request.execsql(std::move(holder));
    return answer && jobcore_protocol::firstRecordRow(*answer) != nullptr;
}

}  // namespace jobcore_csv
