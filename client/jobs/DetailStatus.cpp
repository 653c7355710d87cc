/*
 * Maps each file state to the label the lists show. Waiting and queued share "待機中", and an unknown
 * value gives an empty string. It also holds the fixed lists of states per screen: the job screen
 * shows every state except printed and cancelled, and the log screen shows only those two. The
 * lists are function-local statics built on the first call.
 */
#include "jobs/DetailStatus.h"

namespace client {

std::string detailStatusText(int status) {
    switch (status) {
        case kStatusError: return "エラー";
        case kStatusWaiting: return "待機中";
        case kStatusPrinted: return "印刷完了";
        case kStatusConverted: return "変換完了";
        case kStatusPrinting: return "印刷中";
        case kStatusQueued: return "待機中";
        case kStatusPaused: return "一時停止";
        case kStatusCancelled: return "印刷取り消し";
        case kStatusConverting: return "変換中";
        case kStatusScheduled: return "時刻指定待機中";
        case kStatusAwaitingPrinter: return "印刷待ち";
        default: return {};
    }
}

const std::vector<int>& jobScreenStatuses() {
    static const std::vector<int> statuses = {kStatusError,  kStatusConverted, kStatusPrinting,
                                              kStatusQueued, kStatusWaiting,   kStatusPaused,
                                              kStatusConverting, kStatusScheduled, kStatusAwaitingPrinter};
    return statuses;
}

const std::vector<int>& logScreenStatuses() {
    static const std::vector<int> statuses = {kStatusPrinted, kStatusCancelled};
    return statuses;
}

}  // namespace client
