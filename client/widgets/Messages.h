#pragma once
// The client's message boxes. Every box goes through the platform's message-box hook
// (the program installs a Qt handler, tests a recorder) with the caption
// "QUILLONTarnwick Client", so that boxes raised here and inside jobcore look alike.

#include <optional>
#include <string>

#include "twplatform/MessageBox.h"

namespace client {

void showWarning(const std::string& text);
void showError(const std::string& text);
void showInformation(const std::string& text);
// Question icon, Yes and No; true for Yes.
bool askYesNo(const std::string& text);
// Question icon with the given buttons and default button.
twplatform::MessageResult ask(const std::string& text, twplatform::MessageButtons buttons,
                              std::optional<twplatform::MessageResult> defaultButton = std::nullopt);

// Texts several screens show.
inline constexpr const char* kConfigSaveFailedMessage = "ｸﾗｲｱﾝﾄXMLの更新に失敗しました。";
inline constexpr const char* kSpacesOnlyMessage = "半角・全角スペースのみは入力できません。";
inline constexpr const char* kPasswordCharactersMessage =
    "パスワードとして使用できる文字種は、半角英数字記号のみです。";
inline constexpr const char* kChangeDoneMessage = "変更が完了しました。";
inline constexpr const char* kNothingSelectedMessage = "リストが選択されていません。";
inline constexpr const char* kServerNameMissingMessage = "サーバー名を入力してください。";

}  // namespace client
