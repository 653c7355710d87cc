#pragma once
// Every text the agent shows or logs. Settings are numbered 1 and 2, rows 1 to 20.

#include <string>
#include <string_view>

namespace twagent::messages {

inline constexpr std::string_view kCaption = "警告";
inline constexpr std::string_view kAlreadyRunning = "TarnwickClient Agentは既に起動されています。";
inline constexpr std::string_view kProgramFolderFailed =
    "アプリケーション格納フォルダパスの取得に失敗しました。\nTarnwickClient Agentを起動できませんでした。";
inline constexpr std::string_view kLogFolderFailed =
    "ログファイル格納フォルダの作成に失敗しました。\nTarnwickClient Agentを起動できませんでした。";
inline constexpr std::string_view kAgentStarted = "☆☆☆TarnwickClientエージェントの開始☆☆☆";
inline constexpr std::string_view kAgentEnded = "☆☆☆TarnwickClientエージェントの終了☆☆☆";

std::string taskFileFormatLog(std::string_view taskFile);
std::string taskFileFormatBox(std::string_view taskFile);
std::string threadStartFailed(int setting, int errorCode);
std::string settingRunStarted(int setting);
std::string settingRunEnded(int setting);
std::string commandNotFound(int setting, int row, std::string_view command);
std::string watchFolderNotFound(int setting, int row, std::string_view folder);
std::string watchFolderAccessDenied(int setting, int row, std::string_view folder);
std::string extensionNotFound(int setting, int row, std::string_view extensions, std::string_view folder);
std::string commandStarted(int setting, int row, std::string_view commandLine);
std::string commandEnded(int setting, int row);
std::string commandStartFailed(int setting, int row, std::string_view commandLine, int errorCode);
std::string bulkSearchExitCode(int exitCode);
std::string bulkRegistrationExitCode(int exitCode);
// When the agent is ended while a command still runs: the command is left running.
std::string commandLeftRunning(int setting, int row, std::string_view commandLine);
// A worker that met an unexpected failure (memory, ...) and ended its run early.
std::string workerFailed(int setting, std::string_view what);

}  // namespace twagent::messages
