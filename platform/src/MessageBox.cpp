/*
 * Shows messages through one process-wide handler that callers can swap; with none installed it
 * prints to standard error and picks an answer itself. The handler is read under a mutex but
 * called outside it.
 */
#include "twplatform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace twplatform {
namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageBoxHandler& installedHandler() {
    static MessageBoxHandler handler;
    return handler;
}

// None and any other unlisted value print as "message".
const char* iconLabel(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return "information";
        case MessageIcon::Exclamation: return "warning";
        case MessageIcon::Error: return "error";
        case MessageIcon::Question: return "question";
        case MessageIcon::None: break;
    }
    return "message";
}

}  // namespace

MessageResult writeMessageBoxToStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s: %s\n", request.caption.c_str(), iconLabel(request.icon),
                 request.text.c_str());
    std::fflush(stderr);
    // Without a default button the answer is Yes for yes/no boxes and Ok for the rest.
    if (request.defaultButton) return *request.defaultButton;
    switch (request.buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageResult::Yes;
        case MessageButtons::Ok:
        case MessageButtons::OkCancel: break;
    }
    return MessageResult::Ok;
}

MessageResult showMessageBox(std::string_view text, std::string_view caption, MessageIcon icon,
                             MessageButtons buttons) {
    return showMessageBox(MessageBoxRequest{std::string(text), std::string(caption), icon, buttons, std::nullopt});
}

MessageResult showMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex());
        // Copied so the lock is not held while the handler runs; a handler may then show messages
        // or replace itself without deadlock.
        handler = installedHandler();
    }
    return handler ? handler(request) : writeMessageBoxToStandardError(request);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(handlerMutex());
    // The old handler is returned so the caller can restore it; installing an empty handler brings
    // back the standard-error output.
    MessageBoxHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

}  // namespace twplatform
