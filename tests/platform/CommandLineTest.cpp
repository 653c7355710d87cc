/*
 * Checks twplatform's command-line helpers. A table of cases fixes how splitArguments groups text
 * into arguments, covering quotes, backslashes and blanks. A second test covers which words
 * isOptionArgument accepts as options, and how optionWord and optionParts take an option apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "twplatform/CommandLine.h"

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> expected;
};

// Lets gtest show each case by its input text rather than by its bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.text; }

class SplitArguments : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArguments, FollowsTheRuntimeRules) {
    EXPECT_EQ(twplatform::splitArguments(GetParam().text), GetParam().expected) << GetParam().text;
}

// Backslashes count only before a quote: R"(a\\\"b)" gives one backslash per pair and then a
// literal quote; R"("a\\" b)" halves the pair and the quote closes. Doubled quotes inside quotes
// give one quote, single quotes do not group, an unclosed quote runs to the end, and trailing
// backslashes stay.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitArguments,
    testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}},
                    SplitCase{"-S -U user1  -P\tpass1", {"-S", "-U", "user1", "-P", "pass1"}},
                    SplitCase{R"(-F "/srv/plots/plan 1.xml")", {"-F", "/srv/plots/plan 1.xml"}},
                    SplitCase{R"(a"b c"d)", {"ab cd"}}, SplitCase{R"("")", {""}},
                    SplitCase{R"(a "" b)", {"a", "", "b"}}, SplitCase{R"(C:\dir\file)", {R"(C:\dir\file)"}},
                    SplitCase{R"(a\\\"b)", {R"(a\"b)"}}, SplitCase{R"("a\\" b)", {R"(a\)", "b"}},
                    SplitCase{R"(\"quoted\")", {R"("quoted")"}}, SplitCase{R"("say ""hi""")", {R"(say "hi")"}},
                    SplitCase{R"('a b')", {"'a", "b'"}}, SplitCase{R"(trailing\\)", {R"(trailing\\)"}},
                    SplitCase{R"("unterminated text)", {"unterminated text"}},
                    SplitCase{"日本語 引数", {"日本語", "引数"}}));

// Dash forms are options whatever the word. A slash form is an option only when its word is in the
// given list, so "/x", a path, and a lone "/" or "-" are not.
TEST(OptionArguments, DashesAlwaysSlashOnlyForOptionWords) {
    struct Case {
        const char* argument;
        bool option;
    } const cases[] = {{"-f", true},  {"--help", true},         {"/f", true},  {"/F", true},
                       {"/x", false}, {"/home/u/plan.xml", false}, {"plan", false}, {"/", false},
                       {"-", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(twplatform::isOptionArgument(c.argument, {"f", "F", "help"}), c.option) << c.argument;
    }
    EXPECT_EQ(twplatform::optionWord("--help"), "help");
    EXPECT_EQ(twplatform::optionWord("-S"), "S");
    EXPECT_EQ(twplatform::optionWord("/S"), "S");
    // Splits at the first '=' only, so the value keeps the later "=5". Without '=' the value is an
    // empty optional, not an empty string.
    const twplatform::OptionParts joined = twplatform::optionParts("--margin=3,4=5");
    EXPECT_EQ(joined.word, "margin");
    EXPECT_EQ(joined.value, "3,4=5");
    const twplatform::OptionParts alone = twplatform::optionParts("-U");
    EXPECT_EQ(alone.word, "U");
    EXPECT_FALSE(alone.value.has_value());
}

}  // namespace
