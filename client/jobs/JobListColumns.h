#pragma once
// The columns of the job and log lists, per screen and view. The first three columns are
// the keys of a row (header, detail, department object ids): they are never shown and
// never exported. The layout people give the others (order and widths) is kept in the
// configuration under kelvane/ClientEnvConfig, one element per screen and view holding
// one "Column" element (Field, Width) per shown column.

#include <optional>
#include <string>
#include <vector>

#include "jobs/JobListQuery.h"
#include "jobs/JobRow.h"

namespace client {

enum class JobColumnKind {
    Field,      // the field as the server sent it
    Status,     // the state's text ("エラー:" and the detail in the by-file view)
    Printer,    // the printer's name
    Time,       // a time, without its milliseconds
    FileCount,  // department-set view: the job's files in the list
    CopiesSum,  // department-set view: the copies of its files
};

struct JobColumn {
    const char* key;  // the Field written to the configuration
    const char* title;
    JobColumnKind kind;
    JobField field;
    int width;
};

inline constexpr int kJobKeyColumns = 3;

const std::vector<JobColumn>& jobColumns(JobScreenKind screen, JobView view);
// "JobFileColumnOption", "JobBusyoColumnOption", "LogFileColumnOption", "LogBusyoColumnOption".
const char* columnOptionElement(JobScreenKind screen, JobView view);

}  // namespace client
