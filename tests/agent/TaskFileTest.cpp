/*
 * Checks readTaskRows, which turns a parsed PrivateProfile into the grid of task rows, or no value
 * when the profile is unusable. Each case builds file text with taskFileText, overriding one
 * section such as Tab2-17, parses it and inspects the result: whether it is accepted, how the Exec
 * and Watch values become flags, and how text values are stored and cut.
 */
#include <gtest/gtest.h>

#include "AgentTestFiles.h"
#include "TaskFile.h"

namespace {

using twagent::readTaskRows;
using twplatform::PrivateProfile;
using twtest::taskFileText;

// A row section lacking Exec or Watch, or having either empty, rejects the whole file; an empty
// profile is rejected too.
TEST(TaskFile, EveryRowNeedsExecAndWatch) {
    struct Case {
        const char* name;
        const char* row;  // replaces Tab2-17
        bool accepted;
    } const cases[] = {
        {"complete", "Exec=0\nWatch=0\n", true},
        {"missing Exec", "Command=/bin/true\nWatch=0\n", false},
        {"empty Exec", "Exec=\nWatch=0\n", false},
        {"missing Watch", "Exec=1\n", false},
        {"empty Watch", "Exec=1\nWatch=\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readTaskRows(PrivateProfile::parse(taskFileText({{"Tab2-17", c.row}}))).has_value(), c.accepted)
            << c.name;
    }
    EXPECT_FALSE(readTaskRows(PrivateProfile::parse("")).has_value()) << "no file at all";
}

// Only Exec 1 enables a row, while any Watch other than 0 turns watching on: 2, -1 and even x all
// watch, and "0 " with a trailing space still counts as 0.
TEST(TaskFile, ExecAndWatchNumbers) {
    struct Case {
        const char* exec;
        const char* watch;
        bool enabled;
        bool watching;
    } const cases[] = {
        {"1", "0", true, false}, {"0", "1", false, true}, {"2", "2", false, true},
        {"-1", "-1", false, true}, {"x", "x", false, true}, {"1", "0 ", true, false},
    };
    for (const Case& c : cases) {
        const std::string row = std::string("Exec=") + c.exec + "\nWatch=" + c.watch + "\n";
        // Section Tab1-5 lands at [0][4]: the tab number picks the outer index counting from 1 and
        // the row number the inner one, so Tab2-20 is [1][19].
        const auto rows = readTaskRows(PrivateProfile::parse(taskFileText({{"Tab1-5", row}})));
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ((*rows)[0][4].enabled, c.enabled) << row;
        EXPECT_EQ((*rows)[0][4].watch, c.watching) << row;
    }
}

// Values keep their quotes and inner spaces, and any text longer than 1023 characters is cut, so
// 1030 a's become 1023.
TEST(TaskFile, TextsAreReadAsWrittenAndCutAt1023Characters) {
    const std::string longArgument(1030, 'a');
    // The cut counts characters, not bytes: 1020 x's plus the first three of the six kanji make
    // the 1023.
    const std::string longJapanese = std::string(1020, 'x') + "設定設定設定";
    const auto rows = readTaskRows(PrivateProfile::parse(taskFileText({
        {"Tab1-1",
         "Exec=1\nCommand=\"/opt/tarnwick/bin/TarnwickPrint\"\nArg=" + longArgument +
             "\nWatch=1\nWatchFolder=\"/srv/in box\"\nExt=tif,pdf\nComment=" + longJapanese + "\n"},
        {"Tab2-20", "Exec=1\nWatch=0\n"},
    })));
    ASSERT_TRUE(rows.has_value());
    const twagent::TaskRow& first = (*rows)[0][0];
    EXPECT_EQ(first.command, "\"/opt/tarnwick/bin/TarnwickPrint\"");
    EXPECT_EQ(first.arguments, std::string(1023, 'a'));
    EXPECT_EQ(first.watchFolder, "\"/srv/in box\"");
    EXPECT_EQ(first.extensions, "tif,pdf");
    EXPECT_EQ(first.comment, std::string(1020, 'x') + "設定設");
    // The last possible section, Tab2-20, is read too, and a row holding only Exec and Watch has
    // an empty command.
    const twagent::TaskRow& last = (*rows)[1][19];
    EXPECT_TRUE(last.enabled);
    EXPECT_EQ(last.command, "");
}

}  // namespace
