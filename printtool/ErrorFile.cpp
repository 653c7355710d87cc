/*
 * Derives the error file's name from the log's, copies the log's error lines into it, and can open
 * it in the user's editor through the shell, waiting until the editor ends.
 */
#include "ErrorFile.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "twplatform/Process.h"

namespace fs = std::filesystem;

fs::path errorFilePath(const fs::path& logFile) {
    // Comlog/plan.log gives Comlog/plan_err.log; a log named plan without an extension gives
    // plan_err.
    return logFile.parent_path() / (logFile.stem().string() + "_err" + logFile.extension().string());
}

bool writeErrorFile(const fs::path& logFile, const fs::path& errorFile) {
    std::ifstream log(logFile, std::ios::binary);
    if (!log) return false;
    std::ofstream out(errorFile, std::ios::binary | std::ios::trunc);
    for (std::string line; std::getline(log, line);) {
        // CR is dropped before the line is written so that a CR LF log does not give CR CR LF
        // lines in the error file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("ERROR =>") != std::string::npos) out << line << "\r\n";
    }
    out.flush();
    // End of file sets only the fail state, which every getline loop ends with, so only a bad log
    // stream counts as a read failure.
    return static_cast<bool>(out) && !log.bad();
}

std::string editorCommand() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "vi";
}

std::optional<std::string> showInEditor(const fs::path& file) {
    // Both standard input and output must be terminals for the editor to be usable; otherwise the
    // reason is returned without starting anything.
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) return std::string("端末がありません");
    // The command may carry its own arguments ("emacs -nw"), as editors are configured;
    // the file goes in as a separate argument and is never read by the shell.
    twplatform::ProcessLaunch launch;
    launch.program = "/bin/sh";
    // The argument after the script becomes the shell's $0 and the path becomes $1, so a path with
    // blanks stays one word inside the quotes.
    launch.arguments = {"-c", editorCommand() + " \"$1\"", "TarnwickPrint", file.string()};
    const twplatform::ProcessOutcome outcome = twplatform::runProcess(launch);
    if (!outcome.started()) return std::error_code(outcome.startError, std::generic_category()).message();
    // Exit status 127 is the shell's code for a command it could not find; any other status counts
    // as the file having been shown.
    if (outcome.exit.code == 127) return editorCommand() + " が見つかりません";
    return std::nullopt;
}
