#pragma once
// The one transaction of a receipt. Its statements guard themselves, so that the
// batch changes all of the department's details or none even when another session
// changes one of them between the check and the batch:
//   1. the details become received only while every one of them is still printed;
//   2. the job's headers become received only when no live detail of the job is left
//      unreceived (cancelled ones aside) and at least one was received;
//   3. the job's details and headers are selected back (records with "Status" and
//      records with "OrderStatus"), for the caller to see what happened.

#include <memory>
#include <string>
#include <vector>

class GfxNode;

namespace jobcore_jobs {

// Object IDs as the server gave them (whole numbers; anything else is refused).
std::unique_ptr<GfxNode> ReceiptBatch(const std::vector<std::string>& departmentDetailIds,
                                      const std::vector<std::string>& jobHeaderIds);

}  // namespace jobcore_jobs
