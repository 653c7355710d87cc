#pragma once
// The names of one run's work files, made from the plot file's name and the run's
// start time (14 digits, seconds only):
//
//   <folder>/Temp/<base>_<time><ext>      the work copy the plot file is moved to
//   <folder>/Comlog/<base>_<time>.log     the run's log, kept
//   <folder>/Comlog/<base>_<time><ext>    where the work copy is kept after a failure
//
// Print tools that start in the same second on plot files of the same name would
// share these names, so a run reserves them: it creates its log anew (O_EXCL), which
// only one process can do, and takes the names only when the work copy's name is free
// in Temp/ and in Comlog/ as well. Later candidates carry "-2", "-3", ... after the
// time (plan_20090918051209-2.xml). Logs are never removed by the tool, so a name once
// reserved stays taken, also after a run that was killed.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

struct WorkFileNames {
    std::filesystem::path workCopy;
    std::filesystem::path runLog;
    std::filesystem::path displayPath;
};

// The names of candidate n (1 carries no suffix).
WorkFileNames workFileNames(const std::filesystem::path& plotFile, const std::string& timeStamp, int candidate);

// Reserves the first free candidate. Needs Temp/ and Comlog/ beside the plot file.
// nullopt, with the cause in error, when no log could be created.
std::optional<WorkFileNames> reserveWorkFileNames(const std::filesystem::path& plotFile, const std::string& timeStamp,
                                                  std::error_code& error);
