#pragma once
// The states of a job's file (t_detail.Status): the text the lists show for each, and
// which states each screen lists.

#include <string>
#include <vector>

namespace client {

enum DetailStatus : int {
    kStatusError = -1,
    kStatusWaiting = 2,
    kStatusPrinted = 3,
    kStatusConverted = 4,
    kStatusPrinting = 5,
    kStatusQueued = 6,
    kStatusPaused = 7,
    kStatusCancelled = 8,
    kStatusConverting = 9,
    kStatusScheduled = 10,
    kStatusAwaitingPrinter = 11,
};

// "エラー", "待機中", ...; empty for a state the system does not know.
std::string detailStatusText(int status);

// What the job screen lists, in the order of its query; what the log screen lists.
const std::vector<int>& jobScreenStatuses();
const std::vector<int>& logScreenStatuses();

}  // namespace client
