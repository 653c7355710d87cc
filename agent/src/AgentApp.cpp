/*
 * Brings the agent up in a fixed order and hands control to the scheduler. It takes the
 * single-instance lock, checks the program folder, derives the paths, creates the log folder,
 * reads the settings and opens the log, and only then reads the task rows and runs the scheduler
 * until the stop descriptor fires. Each start-up refusal shows a message box and returns 1. Once
 * the log is open, its start line is paired with an end line, even when runStarted throws.
 */
#include "AgentApp.h"

#include <iostream>
#include <system_error>

#include "AgentLog.h"
#include "AgentMessages.h"
#include "AgentPaths.h"
#include "AgentSettings.h"
#include "Scheduler.h"
#include "TaskFile.h"
#include "twplatform/MessageBox.h"
#include "twplatform/PrivateProfile.h"
#include "twplatform/ProgramFolder.h"
#include "twplatform/SingleInstance.h"

namespace twagent {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInstanceName = "TarnwickClientAgentSv";

// Shows the message with the shared caption and an exclamation icon, then yields exit code 1 for
// runAgent to return.
int refuseToStart(std::string_view message) {
    twplatform::showMessageBox(message, messages::kCaption, twplatform::MessageIcon::Exclamation);
    return 1;
}

// The log folder is created one level deep only: a missing data folder is a
// configuration mistake to report, not a tree to create.
bool ensureLogFolder(const fs::path& folder) {
    // The result of create_directory is ignored, and success is judged only by is_directory. An
    // existing folder therefore passes, while a missing parent fails.
    std::error_code error;
    fs::create_directory(folder, error);
    return fs::is_directory(folder, error);
}

// From the start line to the end line.
int runStarted(const AgentOptions& options, const AgentEnvironment& environment, const AgentPaths& paths,
               const AgentSettings& settings, AgentLog& log, int stopFd) {
    // A task file that readTaskRows cannot parse is logged and refused before any scheduler
    // exists.
    const std::optional<TaskRows> rows = readTaskRows(twplatform::PrivateProfile::load(paths.taskFile));
    if (!rows) {
        log.error(messages::taskFileFormatLog(paths.taskFile.string()));
        return refuseToStart(messages::taskFileFormatBox(paths.taskFile.string()));
    }
    std::cerr << "TarnwickClientAgentSv: running; log " << paths.logFile.string() << std::endl;
    Scheduler scheduler(settings, *rows, log, environment.clock);
    return scheduler.run(options.runAtStart, stopFd);
}

}  // namespace

AgentEnvironment currentEnvironment() {
    AgentEnvironment environment;
    environment.programFolder = twplatform::programFolder();
    environment.dataDir = registryDataDir();
    return environment;
}

int runAgent(const AgentOptions& options, const AgentEnvironment& environment, int stopFd) {
    std::optional<twplatform::SingleInstanceLock> instance;
    try {
        // A system_error means the lock could not be attempted at all, while an empty result means
        // another agent already holds it.
        instance = twplatform::SingleInstanceLock::acquire(kInstanceName);
    } catch (const std::system_error& failure) {
        std::cerr << "TarnwickClientAgentSv: " << failure.what() << std::endl;
        return 1;
    }
    if (!instance) return refuseToStart(messages::kAlreadyRunning);

    if (environment.programFolder.empty()) return refuseToStart(messages::kProgramFolderFailed);
    const AgentPaths paths = agentPaths(environment.dataDir, environment.programFolder);
    if (!ensureLogFolder(paths.logFolder)) return refuseToStart(messages::kLogFolderFailed);

    const AgentSettings settings = readAgentSettings(twplatform::PrivateProfile::load(paths.settingsFile));
    AgentLog log(paths.logFile, settings.logSizeBytes(), environment.clock);
    log.info(messages::kAgentStarted, Rotation::Check);
    // Stays 1 when runStarted throws, so an unexpected failure still writes the end line and
    // returns a failure code.
    int exitCode = 1;
    try {
        exitCode = runStarted(options, environment, paths, settings, log, stopFd);
    } catch (const std::exception& failure) {
        std::cerr << "TarnwickClientAgentSv: " << failure.what() << std::endl;
    }
    log.info(messages::kAgentEnded);
    return exitCode;
}

}  // namespace twagent
