/*
 * Parses tarnwick-job's arguments into JobOptions in one pass, then checks the combination. The
 * first word that is not an option becomes the command and every later one becomes a job number;
 * options may appear anywhere, and "--" makes every following argument a word. A JobOptionsResult
 * carries either options with an empty error or no options with an error text. An unknown command
 * or option fails during the pass even when --help is present.
 */
#include "JobOptions.h"

#include <string_view>

#include "twplatform/CommandLine.h"

const char* const kJobUsage =
    "Usage: tarnwick-job [-U USER] [-P PASSWORD] [--config FILE] COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  receipt [--department NAME] JOBNO\n"
    "      Records that your department received the printed output of job JOBNO.\n"
    "      Every drawing of the department must be printed (cancelled ones aside);\n"
    "      they are all marked received, or none is. When no department of the job\n"
    "      is left to receive, the whole job becomes received.\n"
    "      --department NAME  administrators: receive for department NAME (its\n"
    "                         department ID) instead of their own\n"
    "  history [--details] [-o FILE] JOBNO...\n"
    "      Writes the history list of the jobs as CSV in Shift_JIS: one line per\n"
    "      department of each job, or with --details one line per drawing and\n"
    "      department. FILE is replaced only once the whole list is written;\n"
    "      without -o the list goes to standard output.\n"
    "  show JOBNO\n"
    "      Shows the job's departments and drawings with their states.\n"
    "\n"
    "Sign-in: the server is taken from TarnwickClient.xml (kelvane/server name and\n"
    "port) in the user folder ($TARNWICK_USER_DIR, else ~/.config/tarnwick), or from\n"
    "--config FILE; the user and password from -U and -P, else from kelvane/login.\n"
    "\n"
    "Options:\n"
    "  -U USER        sign in as USER\n"
    "  -P PASSWORD    the user's password\n"
    "  --config FILE  the client configuration file to read\n"
    "  --help         show this text\n"
    "  --             end of options\n"
    "\n"
    "Exit status: 0 when the command did what it says, 1 otherwise (a wrong\n"
    "command line, a refused receipt, an unknown job, a server that cannot be\n"
    "reached); the reason goes to standard error.\n";

namespace {

JobOptionsResult Failure(std::string error) { return JobOptionsResult{std::nullopt, std::move(error)}; }

std::optional<JobCommand> CommandNamed(std::string_view word) {
    if (word == "receipt") return JobCommand::Receipt;
    if (word == "history") return JobCommand::History;
    if (word == "show") return JobCommand::Show;
    return std::nullopt;
}

// The words that take a value, and the argument each fills.
std::string* ValueTarget(JobOptions& options, std::string_view word) {
    if (word == "U") return &options.user;
    if (word == "P") return &options.password;
    if (word == "config") return &options.configPath;
    if (word == "department") return &options.department;
    if (word == "o") return &options.outputPath;
    return nullptr;
}

}  // namespace

JobOptionsResult ParseJobOptions(const std::vector<std::string>& arguments) {
    JobOptions options;
    std::optional<JobCommand> command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Whatever isOptionArgument does not accept for these names, and everything after "--", is
        // treated as a positional word.
        if (optionsEnded ||
            !twplatform::isOptionArgument(argument, {"help", "h", "U", "P", "config", "department", "details", "o"})) {
            if (!command) {
                command = CommandNamed(argument);
                // An unknown first word fails at once, for example "tarnwick-job shw 12" gives:
                // unknown command "shw".
                if (!command) return Failure("unknown command \"" + argument + "\"");
            } else {
                options.jobNumbers.push_back(argument);
            }
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        auto [word, value] = twplatform::optionParts(argument);
        if (word == "help" || word == "h") {
            options.help = true;
        } else if (word == "details") {
            options.details = true;
        } else if (std::string* target = ValueTarget(options, word)) {
            // A value comes from "=" or else from the next argument, whatever that argument looks
            // like: "-o --details" sets outputPath to "--details" and skips it. "-o" as the last
            // argument, or "--config=", fails.
            if (!value && i + 1 < arguments.size()) value = arguments[++i];
            if (!value || value->empty()) return Failure(std::string(argument) + " needs a value");
            *target = std::string(*value);
        } else {
            return Failure("unknown option " + argument);
        }
    }
    // Help returns before the command checks, so "tarnwick-job --help" succeeds with no command,
    // and command keeps its default.
    if (options.help) return JobOptionsResult{options, ""};
    if (!command) return Failure("no command given");
    options.command = *command;
    if (options.jobNumbers.empty()) return Failure("no JOBNO given");
    // Only history accepts several job numbers; "show 1 2" fails here.
    if (options.command != JobCommand::History && options.jobNumbers.size() > 1) {
        return Failure("one JOBNO only for this command");
    }
    // Options that belong to another command are refused rather than silently ignored.
    if (!options.department.empty() && options.command != JobCommand::Receipt) {
        return Failure("--department is for receipt only");
    }
    // Either --details or -o alone is enough to trigger this refusal outside history.
    if ((options.details || !options.outputPath.empty()) && options.command != JobCommand::History) {
        return Failure("--details and -o are for history only");
    }
    return JobOptionsResult{options, ""};
}
