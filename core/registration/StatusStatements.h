#pragma once
// The SQL texts that finish a job (job number, waiting details, the check of the
// stamp), point a file row at its uploaded copy, and remove a failed job's rows.

#include <string>
#include <string_view>
#include <vector>

namespace jobcore_registration {

// The plot kind name followed by the counter in at least four digits: K, 12 -> K0012.
std::string JobNumber(std::string_view printTypeName, long counter);

// The stamp of every header ObjectID above 0; empty when there is none.
std::string HeaderStamp(std::string_view jobNumber, const std::vector<long>& headerObjectIds);
// receiveTimeNow: RecvTime = getdate(), else NULL.
std::string DetailsWaiting(bool receiveTimeNow, const std::vector<long>& detailObjectIds);
std::string StampCheck(std::string_view jobNumber);

std::string DataSourceUpdate(std::string_view serverPath, long fileObjectId);

std::string DeleteByObjectID(std::string_view table, long objectId);
std::string DeleteByDetailID(std::string_view table, long detailObjectId);

}  // namespace jobcore_registration
