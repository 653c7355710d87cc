#pragma once
// Message boxes raised below the user interface. Programs with a window install
// a handler; everything else gets caption, icon and text on standard error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace twplatform {

inline constexpr std::string_view kMessageCaption = "QUILLONTarnwick Client";

enum class MessageIcon { None, Information, Exclamation, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Exclamation;
    MessageButtons buttons = MessageButtons::Ok;
    // The button Enter presses; the first button when not given.
    std::optional<MessageResult> defaultButton;
};

using MessageBoxHandler = std::function<MessageResult(const MessageBoxRequest&)>;

// Shows the box through the installed handler (thread-safe). The default handler
// writes "[caption] icon: text" to standard error and answers the default button
// (the first one when the request names none).
MessageResult showMessageBox(std::string_view text, std::string_view caption = kMessageCaption,
                             MessageIcon icon = MessageIcon::Exclamation,
                             MessageButtons buttons = MessageButtons::Ok);
// The same for a request that names its default button.
MessageResult showMessageBox(const MessageBoxRequest& request);

// Installs a handler and returns the previous one; an empty handler restores the default.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The default handler, for handlers that want to fall back to it.
MessageResult writeMessageBoxToStandardError(const MessageBoxRequest& request);

}  // namespace twplatform
