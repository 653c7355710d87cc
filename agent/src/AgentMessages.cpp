/*
 * Builds every logged or shown text from fixed phrases plus the setting number, row number, paths
 * and codes passed in. Paths, extensions, command lines and codes are wrapped in square brackets
 * by bracketed.
 */
#include "AgentMessages.h"

namespace twagent::messages {
namespace {

std::string bracketed(std::string_view text) { return "[" + std::string(text) + "]"; }

// For setting 2 this gives "[設定2]".
std::string settingTag(int setting) { return "[設定" + std::to_string(setting) + "]"; }

// Setting 1, row 5 gives "[設定1] [5行目] " with a trailing space, so callers append their phrase
// directly.
std::string rowTag(int setting, int row) {
    return settingTag(setting) + " [" + std::to_string(row) + "行目] ";
}

}  // namespace

std::string taskFileFormatLog(std::string_view taskFile) {
    return "ファイルのフォーマットが違います。設定をやり直してください。" + bracketed(taskFile);
}

std::string taskFileFormatBox(std::string_view taskFile) {
    // Uses the same phrase as the log form, but the bracketed path goes on its own line for the
    // message box.
    return "ファイルのフォーマットが違います。設定をやり直してください。\n" + bracketed(taskFile);
}

// The error code is shown in decimal inside brackets, e.g. code 11 gives "[11]".
std::string threadStartFailed(int setting, int errorCode) {
    return settingTag(setting) + " スレッドの起動に失敗しました。エラーコード " +
           bracketed(std::to_string(errorCode));
}

std::string settingRunStarted(int setting) {
    return "☆☆設定" + std::to_string(setting) + " 起動コマンドの実行開始☆☆";
}

std::string settingRunEnded(int setting) {
    return "☆☆設定" + std::to_string(setting) + " 起動コマンドの実行終了☆☆";
}

std::string commandNotFound(int setting, int row, std::string_view command) {
    return rowTag(setting, row) + "指定されたコマンドファイルが見つかりません。" + bracketed(command);
}

std::string watchFolderNotFound(int setting, int row, std::string_view folder) {
    return rowTag(setting, row) + "指定された監視フォルダが見つかりません。" + bracketed(folder);
}

std::string watchFolderAccessDenied(int setting, int row, std::string_view folder) {
    return rowTag(setting, row) + "監視フォルダへのアクセスが拒否されました。" + bracketed(folder);
}

std::string extensionNotFound(int setting, int row, std::string_view extensions, std::string_view folder) {
    return rowTag(setting, row) + "指定された拡張子ファイルが見つかりません。" + bracketed(extensions) + " " +
           bracketed(folder);
}

// The command line is appended as it is, not bracketed, unlike in commandStartFailed.
std::string commandStarted(int setting, int row, std::string_view commandLine) {
    return rowTag(setting, row) + "起動開始 " + std::string(commandLine);
}

std::string commandEnded(int setting, int row) { return rowTag(setting, row) + "起動終了"; }

std::string commandStartFailed(int setting, int row, std::string_view commandLine, int errorCode) {
    return rowTag(setting, row) + "起動に失敗しました。" + bracketed(commandLine) + " エラーコード " +
           bracketed(std::to_string(errorCode));
}

std::string bulkSearchExitCode(int exitCode) {
    // These two texts carry no setting or row tag. RowRunner writes them after the command-ended
    // line when the program's stem matches.
    return "一括検索(ZIVODOVI.exe)　終了コード " + bracketed(std::to_string(exitCode));
}

std::string bulkRegistrationExitCode(int exitCode) {
    return "一括登録(DEDEZIVO.exe)　終了コード " + bracketed(std::to_string(exitCode));
}

std::string commandLeftRunning(int setting, int row, std::string_view commandLine) {
    return rowTag(setting, row) + "実行中のコマンドを残してエージェントを終了します。" + bracketed(commandLine);
}

std::string workerFailed(int setting, std::string_view what) {
    return settingTag(setting) + " 起動コマンドの実行を中断しました。" + bracketed(what);
}

}  // namespace twagent::messages
