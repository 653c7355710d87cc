/*
 * Checks the message-box dispatch. With no window, writeMessageBoxToStandardError answers with a
 * button without asking. A handler installed through setMessageBoxHandler receives the whole
 * request and decides the result.
 */
#include <gtest/gtest.h>

#include "twplatform/MessageBox.h"

namespace {

using twplatform::MessageButtons;
using twplatform::MessageResult;

// Without a default button the first button answers (Ok, Yes). A given default such as No or
// Cancel wins.
TEST(MessageBoxTest, WithoutAWindowTheDefaultButtonAnswers) {
    struct Case {
        MessageButtons buttons;
        std::optional<MessageResult> defaultButton;
        MessageResult expected;
    };
    for (const Case& c : {Case{MessageButtons::Ok, std::nullopt, MessageResult::Ok},
                          Case{MessageButtons::YesNo, std::nullopt, MessageResult::Yes},
                          Case{MessageButtons::YesNoCancel, MessageResult::No, MessageResult::No},
                          Case{MessageButtons::OkCancel, MessageResult::Cancel, MessageResult::Cancel}}) {
        twplatform::MessageBoxRequest request{"text", "caption", twplatform::MessageIcon::Question, c.buttons,
                                              c.defaultButton};
        EXPECT_EQ(twplatform::writeMessageBoxToStandardError(request), c.expected);
    }
}

TEST(MessageBoxTest, AnInstalledHandlerSeesTheWholeRequest) {
    std::optional<twplatform::MessageBoxRequest> seen;
    // setMessageBoxHandler returns the handler it replaces, so the test can put that handler back
    // afterwards.
    const auto previous = twplatform::setMessageBoxHandler([&](const twplatform::MessageBoxRequest& request) {
        seen = request;
        return MessageResult::Cancel;
    });
    const MessageResult result = twplatform::showMessageBox(
        {"停止しますか？", "QUILLONTarnwick Client", twplatform::MessageIcon::Question, MessageButtons::YesNoCancel,
         MessageResult::No});
    // Restored before any assertion, so an early ASSERT exit cannot leave a handler behind that
    // refers to the local seen.
    twplatform::setMessageBoxHandler(previous);

    EXPECT_EQ(result, MessageResult::Cancel);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "停止しますか？");
    EXPECT_EQ(seen->defaultButton, MessageResult::No);
}

}  // namespace
