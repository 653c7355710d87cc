/*
 * Carries out one setting's run. It logs the start line, then walks the rows in order; for each
 * enabled row it checks that the command exists, consults the watch folder if asked, then starts
 * the command and blocks until it exits or the stop event fires. A stopped run writes no end line.
 * Row failures are logged, and the run goes on with the next row.
 */
#include "RowRunner.h"

#include <system_error>

#include "AgentMessages.h"
#include "ProfileValues.h"
#include "WatchFolder.h"
#include "twplatform/CommandLine.h"
#include "twplatform/Process.h"

namespace twagent {
namespace fs = std::filesystem;

std::string commandLineText(const std::string& command, const std::string& arguments) {
    return arguments.empty() ? command : command + " " + arguments;
}

void RowRunner::run(const std::function<void()>& afterStartLine) {
    log_.info(messages::settingRunStarted(setting_), Rotation::Check);
    if (afterStartLine) afterStartLine();
    for (int index = 0; index < kRowsPerSetting; ++index) {
        if (stop_.isSet()) return;
        if (rows_[index].enabled) runRow(index + 1, rows_[index]);
    }
    if (stop_.isSet()) return;
    log_.info(messages::settingRunEnded(setting_));
}

void RowRunner::runRow(int rowNumber, const TaskRow& row) {
    const std::string command = withoutSurroundingQuotes(row.command);
    std::error_code error;
    // exists is called with an error_code, so an unreadable path counts as not found instead of
    // throwing.
    if (command.empty() || !fs::exists(configuredPath(command), error)) {
        log_.error(messages::commandNotFound(setting_, rowNumber, command));
        return;
    }
    if (!row.watch) {
        startAndWait(rowNumber, command, row.arguments);
        return;
    }
    const std::string folder = withoutSurroundingQuotes(row.watchFolder);
    // An empty folder setting is reported as missing without looking at the file system.
    const WatchResult found =
        folder.empty() ? WatchResult::FolderMissing : findWatchedFile(configuredPath(folder), row.extensions);
    switch (found) {
        case WatchResult::Found: startAndWait(rowNumber, command, row.arguments); break;
        case WatchResult::FolderMissing:
            log_.error(messages::watchFolderNotFound(setting_, rowNumber, folder));
            break;
        case WatchResult::AccessDenied:
            // An access-denied folder, or one with no matching file, is logged as info rather than
            // error, and the command is not started.
            log_.info(messages::watchFolderAccessDenied(setting_, rowNumber, folder));
            break;
        case WatchResult::NothingFound:
            log_.info(messages::extensionNotFound(setting_, rowNumber, row.extensions, folder));
            break;
    }
}

void RowRunner::startAndWait(int rowNumber, const std::string& command, const std::string& arguments) {
    const std::string commandLine = commandLineText(command, arguments);
    std::error_code error;
    // The program is made absolute so that its parent can serve as the working folder. A relative
    // command is resolved against the agent's current directory.
    const fs::path program = fs::absolute(configuredPath(command), error);
    twplatform::ProcessLaunch launch;
    launch.program = program;
    launch.arguments = twplatform::splitArguments(arguments);
    launch.workingFolder = program.parent_path();
    // A Ctrl-C meant for the agent in a terminal must not reach the commands.
    launch.ownProcessGroup = true;

    std::optional<twplatform::Process> process;
    try {
        process.emplace(twplatform::Process::start(launch));
    } catch (const std::system_error& failure) {
        log_.error(messages::commandStartFailed(setting_, rowNumber, commandLine, failure.code().value()));
        return;
    }
    log_.info(messages::commandStarted(setting_, rowNumber, commandLine));

    // waitUnless returns nothing when the stop descriptor becomes readable first. The process is
    // then detached, not killed.
    const std::optional<twplatform::ExitStatus> exit = process->waitUnless(stop_.fd());
    if (!exit) {
        process->detach();
        log_.info(messages::commandLeftRunning(setting_, rowNumber, commandLine));
        return;
    }
    log_.info(messages::commandEnded(setting_, rowNumber));
    // The exit-code lines depend only on the file stem, so "/opt/x/ZIVODOVI.exe" and "ZIVODOVI"
    // both match.
    const std::string name = program.stem().string();
    if (name == "ZIVODOVI") log_.info(messages::bulkSearchExitCode(exit->code));
    if (name == "DEDEZIVO") log_.info(messages::bulkRegistrationExitCode(exit->code));
}

}  // namespace twagent
