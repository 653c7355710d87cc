#pragma once
// Texts and message boxes that several protocol operations share.

#include <string_view>

class GfxException;

namespace jobcore_protocol {

inline constexpr std::string_view kConnectionLost = "サーバーとの接続に失敗しました。";
inline constexpr std::string_view kConnectionLostSaveAndExit =
    "サーバーとの接続に失敗しました。データを保存して終了してください。";

// Failure texts of the table services (what their exceptions carry).
inline constexpr const char* kCountFailed = "件数の取得に失敗しました。";
inline constexpr const char* kListFailed = "一覧の取得に失敗しました。";
inline constexpr const char* kGetFailed = "詳細の取得に失敗しました。";
inline constexpr const char* kDeleteFailed = "レコードの削除に失敗しました。";
inline constexpr const char* kAddFailed = "レコードの追加に失敗しました。";
inline constexpr const char* kEditFailed = "レコードの更新に失敗しました。";

// Marks the exception as a message for people and writes it to the system log at
// level 0, as every operation does with a connection it lost.
void logLostConnection(GfxException& caught);

// A warning box with the product's caption and the exclamation icon.
void showWarningBox(std::string_view text);

}  // namespace jobcore_protocol
