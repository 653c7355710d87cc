#pragma once
// The list query of the job and log screens, built anew for every update:
//
//   SELECT [top n] <the row's columns> FROM t_header, t_detail, t_file
//   WHERE <the three joined, undeleted, job numbered> <conditions> ORDER BY ...
//
// Job screen: the unfinished states; a general user sees only his own details.
// Log screen: finished and cancelled details of finished jobs, narrowed by the log
// filter, newest first, at most MaxCnt rows; a differential update asks only for
// details whose output time lies between the last update and now.

#include <chrono>
#include <optional>
#include <string>

#include "jobs/LogFilter.h"

namespace client {

enum class JobScreenKind { Jobs, Log };
enum class JobView { ByFile, ByDepartmentSet };

struct JobListRequest {
    JobScreenKind screen = JobScreenKind::Jobs;
    JobView view = JobView::ByFile;
    bool administrator = false;
    std::string userObjectId;
    LogFilter filter;                  // log screen only
    std::optional<std::string> since;  // differential log update: the last update time
    std::chrono::year_month_day today{};  // for the filter's period
};

std::string buildJobListQuery(const JobListRequest& request);

// The time column of a screen and view (what "出図日" means in the list).
std::string jobTimeColumn(JobScreenKind screen, JobView view);
// "column ='value'", or "column like 'va%lue'" when the value holds a "*".
std::string textCondition(const std::string& column, const std::string& value);
// The number of rows a log list may hold: MaxCnt when it is a positive whole number,
// "1000" when it is empty or unusable, nullopt for "-1" (no limit).
std::optional<std::string> logRowLimit(const std::string& maxCount);

// Asks the server for its time, to be kept as the last update time.
inline constexpr const char* kServerTimeQuery = "select getdate() as LastUpdateTime";

}  // namespace client
