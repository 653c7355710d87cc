#pragma once
// The state changes of a detail, each one committed on its own. People change the
// same rows at the same time (pause, cancel, resume set Status through SQL), so every
// change names the statuses it may start from and reports whether it happened: a
// change that finds the detail in another status did nothing, and the spooler then
// does what that other status asks for instead.
//
//   6 待機中 ──schedule──> 10 時刻指定待機中
//   6/10/9/4 ──claim──> 9 変換中 ──converted──> 4 変換完了 ──handOver──> 11 印刷待ち
//   11 ──printing──> 5 印刷中;  11/5 ──printed──> 3 印刷完了
//   any of them ──failed──> -1 エラー (ErrorCode, ErrorDetail in words for people)
//
// Besides the detail: claim stamps RecvTime (and the header's LastRecvTime, FileNum the
// first time the job is taken); printed stamps OutputTime and the header's
// LastPrintTime, and marks the header finished when nothing of it is left to print.

#include <initializer_list>
#include <string>

#include "spooler/DetailStatus.h"
#include "spooler/HandOffTable.h"
#include "spooler/JobTicket.h"

namespace tarnwickd::db {
class Database;
}

namespace tarnwickd::spooler {

class DetailTransitions {
public:
    explicit DetailTransitions(db::Database& database) : m_database(database) {}

    bool schedule(long long detailId);
    bool claim(long long detailId, int fromStatus);
    // The drawing's size and the paper it goes on, for the screens' size columns.
    bool converted(long long detailId, const JobTicket& ticket);
    // 4 -> 11 together with the hand-off row in phase 1.
    bool handOver(const HandOff& handOff);
    // The device took the job: phase 2, or printed at once.
    void atDevice(long long detailId, long long deviceJobId);
    bool printing(long long detailId);
    // The device printed it (or had taken it before it could be withdrawn).
    bool printed(long long detailId, std::initializer_list<int> fromStatuses);
    bool failed(long long detailId, std::initializer_list<int> fromStatuses, ErrorCode code, const std::string& text);
    // Back to 待機中 without a hand-off (a hand-off that never reached the device).
    bool requeue(long long detailId);
    // Forgets the hand-off; the detail keeps the status people gave it.
    void forget(long long detailId);

private:
    db::Database& m_database;
};

}  // namespace tarnwickd::spooler
