/*
 * Routes every box through one helper, show, which adds the shared caption to the request. Each
 * public function picks its icon and buttons. askYesNo and ask hand back what the installed hook
 * reports.
 */
#include "widgets/Messages.h"

namespace client {

namespace {

// Only ask passes a default button. The other helpers leave it as nullopt.
twplatform::MessageResult show(const std::string& text, twplatform::MessageIcon icon,
                               twplatform::MessageButtons buttons,
                               std::optional<twplatform::MessageResult> defaultButton = std::nullopt) {
    return twplatform::showMessageBox(twplatform::MessageBoxRequest{
        text, std::string(twplatform::kMessageCaption), icon, buttons, defaultButton});
}

}  // namespace

void showWarning(const std::string& text) {
    // The result is dropped here because an Ok-only box has no choice to report.
    show(text, twplatform::MessageIcon::Exclamation, twplatform::MessageButtons::Ok);
}

void showError(const std::string& text) { show(text, twplatform::MessageIcon::Error, twplatform::MessageButtons::Ok); }

void showInformation(const std::string& text) {
    show(text, twplatform::MessageIcon::Information, twplatform::MessageButtons::Ok);
}

bool askYesNo(const std::string& text) {
    // Any result other than Yes counts as false.
    return show(text, twplatform::MessageIcon::Question, twplatform::MessageButtons::YesNo) ==
           twplatform::MessageResult::Yes;
}

twplatform::MessageResult ask(const std::string& text, twplatform::MessageButtons buttons,
                              std::optional<twplatform::MessageResult> defaultButton) {
    return show(text, twplatform::MessageIcon::Question, buttons, defaultButton);
}

}  // namespace client
