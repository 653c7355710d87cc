#pragma once
// The command line of tarnwick-job:
//
//   tarnwick-job [-U USER] [-P PASSWORD] [--config FILE] COMMAND ARGUMENTS
//     receipt [--department NAME] JOBNO
//     history [--details] [-o FILE] JOBNO...
//     show JOBNO
//
// Options may stand before or after the command word; "--" ends them (for job
// numbers that begin with "-"). An option's value is the next argument or follows
// "=" ("--config=FILE").

#include <optional>
#include <string>
#include <vector>

enum class JobCommand { Receipt, History, Show };

struct JobOptions {
    bool help = false;
    JobCommand command = JobCommand::Show;
    std::vector<std::string> jobNumbers;
    std::string user;          // empty: kelvane/login of the configuration
    std::string password;      // empty: kelvane/login of the configuration
    std::string configPath;    // empty: the user folder's TarnwickClient.xml
    std::string department;    // receipt: an administrator's chosen department
    bool details = false;      // history: the detail list instead of the header list
    std::string outputPath;    // history: empty for standard output
};

struct JobOptionsResult {
    std::optional<JobOptions> options;
    std::string error;  // set when options is empty
};

JobOptionsResult ParseJobOptions(const std::vector<std::string>& arguments);

extern const char* const kJobUsage;
