#pragma once
// The statements that pause, cancel and resume jobs from the job screen. Cancel and
// resume go to the server as one transaction each ("BEGIN TRANSACTION" ... "COMMIT
// TRANSACTION" in one text), so that a job is never left half changed.
//
// Every statement repeats the state its rows must still be in, so a detail that has
// moved on since the list was read (finished printing, say) is left alone.

#include <string>
#include <vector>

namespace client {

// The selected details of one job (one t_header row), in list order.
struct JobSelection {
    long long headerObjectId = 0;
    std::vector<long long> detailObjectIds;
};

// A job's paused details to resume; splitOff when the job keeps other details, so the
// resumed ones move to a copy of its header.
struct ResumeSelection {
    long long headerObjectId = 0;
    std::vector<long long> detailObjectIds;
    bool splitOff = false;
};

// Pauses details that wait for no particular printer: by header object id when whole jobs
// were selected (department-set view), else by detail object id.
std::string pauseUnassignedStatement(const std::vector<long long>& ids, bool byHeader);

// Cancels the selected details, each job's file count lowered by the details actually
// cancelled, all stamped with the server's time.
std::string cancelTransaction(const std::vector<JobSelection>& jobs, const std::string& serverTime);

// Resumes paused details: split-off jobs get a header copy, the jobs go back to the
// server, the details back in the queue (received now when the job plots at once), and
// the resumed details are numbered anew within their job.
std::string resumeTransaction(const std::vector<ResumeSelection>& jobs);

// "a ,b ,c" as the IN lists of these statements write ids.
std::string joinIds(const std::vector<long long>& ids, const char* separator = " ,");

inline constexpr const char* kServerClockQuery = "select GetDate() as SvrTime";

}  // namespace client
