/*
 * Turns t_detail.Status codes and header states into DIzizStatus status text, and that text into
 * list marks. wholeNumber parses the raw column text strictly, and indexOfDetailCode maps a code
 * to one of the six indexes. indexFromDetails folds several detail indexes into one header index,
 * worst case first. The public functions hand the resulting index, or the header's own OrderStatus
 * and ServerStatus, to DIzizStatus for the text.
 */
#include "jobs/JobStatus.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "jobcore/DIzizStatus.h"

namespace jobcore_jobs {

namespace {

// The values passed to DIzizStatus as status indexes in this file. StatusMark also compares
// against the display names of these indexes.
enum StatusIndex : int { kNotOutput = 0, kPrinting = 1, kError = 2, kPrinted = 3, kReceived = 4, kStopped = 5 };

constexpr int kOrderStatusUnset = -1;

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    // from_chars accepts a leading minus but no plus sign or spaces, and reports overflow as an
    // error. So "12" gives 12, while "12a", " 3", "+3" and "" give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int indexOfDetailCode(int code) {
    switch (code) {
        case detail_status::kError: return kError;
        case 1: case 2: case 6: case 10: return kNotOutput;
        case 4: case 5: case 9: case 11: return kPrinting;
        case detail_status::kPrinted: return kPrinted;
        case detail_status::kReceived: return kReceived;
        case detail_status::kPaused: case detail_status::kCancelled: return kStopped;
        // Any code not listed above, for example 0 or 13, reads as an error.
        default: return kError;
    }
}

int indexFromDetails(const std::vector<std::string>& detailStatuses) {
    std::vector<int> live;
    for (const std::string& status : detailStatuses) {
        // Comparing the optional with an int is true for nullopt, so a status that is not a number
        // stays live and counts as an error through DetailStatusIndex.
        if (wholeNumber(status) != detail_status::kCancelled) live.push_back(DetailStatusIndex(status));
    }
    // With nothing live, an empty input reads as not output, while input made only of cancelled
    // details, such as {"8","8"}, reads as stopped.
    if (live.empty()) return detailStatuses.empty() ? kNotOutput : kStopped;
    const auto any = [&](int index) { return std::find(live.begin(), live.end(), index) != live.end(); };
    const auto all = [&](std::initializer_list<int> indexes) {
        return std::all_of(live.begin(), live.end(), [&](int index) {
            return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
        });
    };
    // The order of these checks is the ranking. For example, {"3","12"} is not all received but is
    // all printed or received, so it gives kPrinted. {"3","1"} falls through to kPrinting,
    // {"7","3"} gives kStopped, and {"1","10"} gives kNotOutput.
    if (any(kError)) return kError;
    if (all({kReceived})) return kReceived;
    if (all({kPrinted, kReceived})) return kPrinted;
    if (any(kStopped)) return kStopped;
    if (any(kPrinting) || any(kPrinted) || any(kReceived)) return kPrinting;
    return kNotOutput;
}

}  // namespace

int DetailStatusIndex(std::string_view detailStatus) {
    const std::optional<int> code = wholeNumber(detailStatus);
    return code ? indexOfDetailCode(*code) : kError;
}

std::string DetailStatusText(std::string_view detailStatus) {
    return DIzizStatus(DetailStatusIndex(detailStatus)).getStatusStr();
}

std::string HeaderStatusText(std::string_view orderStatus, std::string_view serverStatus,
                             const std::vector<std::string>& detailStatuses) {
    const std::optional<int> order = wholeNumber(orderStatus);
    // An unparsable OrderStatus is treated like the unset -1 and reads from the details.
    if (!order || *order == kOrderStatusUnset) return DIzizStatus(indexFromDetails(detailStatuses)).getStatusStr();
    // An unparsable ServerStatus is passed as 0.
    return DIzizStatus(*order, wholeNumber(serverStatus).value_or(0)).getStatusStr();
}

// Only exact display names match, so any other text, including an empty one, gets the dash.
const char* StatusMark(std::string_view statusText) {
    if (statusText == DIzizStatus::DisplayName(kError)) return "×";
    if (statusText == DIzizStatus::DisplayName(kPrinted) || statusText == DIzizStatus::DisplayName(kReceived)) {
        return "○";
    }
    return "－";
}

}  // namespace jobcore_jobs
