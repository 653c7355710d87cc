#pragma once
// Searches through the query builder as the job controllers use them: the pairs in,
// the rows out as copies that outlive the next search.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "jobcore/DIzizTable.h"

class CRequest;

namespace jobcore_jobs {

struct FoundRow {
    DIzizTable::RecordMap columns;              // the schema table's columns, qualified
    std::map<std::string, std::string> record;  // every attribute the server sent

    // The qualified column's value; empty when the record has none.
    std::string operator[](const std::string& qualifiedColumn) const;
    // Any attribute of the record by its own name; empty when absent.
    std::string attribute(const std::string& name) const;
};

struct SearchPair {
    std::string_view column;
    std::string_view value;
};

// Live rows (DeleteFlag=0) matching every pair.
std::vector<FoundRow> SearchRows(DIzizTable& table, std::initializer_list<SearchPair> pairs);
// One column of the last matching row (as the system's lookups take it); empty when none matches.
std::string LookUp(DIzizTable& table, std::initializer_list<SearchPair> pairs, const std::string& resultColumn);

// The live headers carrying the job number: one per receiving department of a job
// this system registered.
std::vector<FoundRow> JobHeaders(DIzizTable& table, std::string_view jobNumber);
std::vector<FoundRow> HeaderDetails(DIzizTable& table, std::string_view headerObjectId);

// PlanID of each live file row among the ObjectIDs (whole numbers; others are
// skipped), fetched with a few item_list requests instead of one search per file.
std::map<std::string, std::string> PlanIdsOfFiles(CRequest& request, const std::vector<std::string>& fileObjectIds);

// "出図番号:%s がありません。"
std::string MissingJobMessage(std::string_view jobNumber);

}  // namespace jobcore_jobs
