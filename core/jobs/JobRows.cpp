/*
 * Wraps query-builder searches and file lookups for the job controllers. SearchRows clears the
 * table's search arguments, sets one per pair, runs the search, and then walks the XML answer. It
 * pairs the n-th "record" child with the n-th result map and copies both into a FoundRow, so rows
 * stay valid after the table searches again. LookUp, JobHeaders and HeaderDetails are thin uses of
 * SearchRows. PlanIdsOfFiles goes through CRequest::item_list instead and batches the IDs into
 * filters of up to 500.
 */
#include "jobs/JobRows.h"

#include <algorithm>
#include <iterator>

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "protocol/RecordAnswers.h"
#include "protocol/SqlLiteral.h"
#include "support/PrintfFormat.h"

namespace jobcore_jobs {

// Uses find rather than the map's operator[], so the lookup stays const and never inserts. A
// missing column and an empty value both come back as an empty string.
std::string FoundRow::operator[](const std::string& qualifiedColumn) const {
    const auto found = columns.find(qualifiedColumn);
    return found != columns.end() ? found->second : std::string();
}

std::string FoundRow::attribute(const std::string& name) const {
    const auto found = record.find(name);
    return found != record.end() ? found->second : std::string();
}

std::vector<FoundRow> SearchRows(DIzizTable& table, std::initializer_list<SearchPair> pairs) {
    // Clears first so that pairs set by an earlier search on the same table do not narrow this
    // one.
    table.ClearSearchArg();
    for (const SearchPair& pair : pairs) table.SetSearchArg(pair.column, pair.value, true);
    table.Search();
    std::vector<FoundRow> rows;
    const std::vector<DIzizTable::RecordMap>& maps = table.GetResult();
    rows.reserve(maps.size());
    const GfxNode* answer = table.GetResultXml();
    std::size_t index = 0;
    // A null answer gives an empty vector. Only children named "record" advance the index. If
    // there are more records than maps, the extra rows keep their attributes but have empty
    // columns.
    for (int i = 0; answer != nullptr && i < answer->getChildSize(); ++i) {
        const GfxNode& record = *answer->getChild(i);
        if (record.getName() != "record") continue;
        FoundRow row;
        if (index < maps.size()) row.columns = maps[index];
        ++index;
        for (const auto& [name, value] : record.getAttrs()) row.record.emplace(name, value);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string LookUp(DIzizTable& table, std::initializer_list<SearchPair> pairs, const std::string& resultColumn) {
    const std::vector<FoundRow> rows = SearchRows(table, pairs);
    // Takes the last match. For example, with three matching rows it returns the column of the
    // third.
    return rows.empty() ? std::string() : rows.back()[resultColumn];
}

std::vector<FoundRow> JobHeaders(DIzizTable& table, std::string_view jobNumber) {
    return SearchRows(table, {{"header.HeaderID", jobNumber}});
}

std::vector<FoundRow> HeaderDetails(DIzizTable& table, std::string_view headerObjectId) {
    return SearchRows(table, {{"detail.HeaderID", headerObjectId}});
}

std::map<std::string, std::string> PlanIdsOfFiles(CRequest& request, const std::vector<std::string>& fileObjectIds) {
    // Keeps each filter well below what a server takes in one statement.
    constexpr std::size_t kIdsPerRequest = 500;
    std::map<std::string, std::string> planIds;
    std::vector<std::string> ids;
    std::copy_if(fileObjectIds.begin(), fileObjectIds.end(), std::back_inserter(ids),
                 [](const std::string& id) { return jobcore_protocol::isWholeNumber(id); });
    // Each chunk becomes one request. For example, 1200 IDs give requests of 500, 500 and 200.
    for (std::size_t first = 0; first < ids.size(); first += kIdsPerRequest) {
        std::string list;
        for (std::size_t i = first; i < std::min(ids.size(), first + kIdsPerRequest); ++i) {
            if (!list.empty()) list += ',';
            list += ids[i];
        }
        const std::unique_ptr<GfxNodeEx> answer = request.item_list("file", "DeleteFlag=0 AND ObjectID IN (" + list + ")");
        // A failed request only skips its own chunk, so its IDs are simply absent from the result.
        if (!answer) continue;
        for (const GfxNode* row : jobcore_protocol::recordRows(*answer)) {
            // If an ObjectID comes back twice, the later row's PlanID overwrites the earlier one.
            planIds[row->getAttrOr("ObjectID")] = row->getAttrOr("PlanID");
        }
    }
    return planIds;
}

std::string MissingJobMessage(std::string_view jobNumber) {
    // The view is copied into a std::string because a string_view need not be null-terminated. The
    // temporary lives until the end of the full expression, which covers the formatting.
    return jobcore_support::formatPrintf("出図番号:%s がありません。", std::string(jobNumber).c_str());
}

}  // namespace jobcore_jobs
