#pragma once
// The error file of a failed run (option -e): the "ERROR =>" lines of the run's log in a
// file of their own, shown in the user's text editor when a terminal is attached.

#include <filesystem>
#include <optional>
#include <string>

// <folder>/<log base>_err<log extension>: Comlog/plan_20090918051209_err.log
std::filesystem::path errorFilePath(const std::filesystem::path& logFile);

// Writes the log's lines that contain "ERROR =>" to the error file, created anew, each
// ending in CR LF. False when the log cannot be read or the file cannot be written.
bool writeErrorFile(const std::filesystem::path& logFile, const std::filesystem::path& errorFile);

// The editor command: $VISUAL, else $EDITOR, else "vi".
std::string editorCommand();

// Opens the file in the editor and waits for it to end. nullopt when it ran; otherwise
// why it could not be shown (no terminal, or the editor could not be started).
std::optional<std::string> showInEditor(const std::filesystem::path& file);
