#pragma once
// Command-line helpers shared by the programs.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twplatform {

// An argument is an option when it begins with "-", or when it is "/" followed
// exactly by one of the program's option words, so that "/S" and "-S" both work
// while "/home/u/plan.xml" stays a value.
bool isOptionArgument(std::string_view argument, std::initializer_list<std::string_view> optionWords);

// The option word of an option argument: "-S" -> "S", "--help" -> "help", "/S" -> "S".
std::string_view optionWord(std::string_view argument);

// An option argument's word and the value written into it after "=", if any:
// "--margin=3,4" -> {"margin", "3,4"}, "-U" -> {"U", none}.
struct OptionParts {
    std::string_view word;
    std::optional<std::string_view> value;
};
OptionParts optionParts(std::string_view argument);

// Splits an argument text the way the C runtime of the original platform split
// a command line, so that argument texts written for it keep their meaning:
// - blanks and tabs separate arguments;
// - double quotes group text with blanks into one argument and are removed;
//   inside quotes, "" gives a literal quote;
// - backslashes are literal, except before a double quote: 2n backslashes and
//   a quote give n backslashes and a grouping quote, 2n+1 backslashes and a
//   quote give n backslashes and a literal quote;
// - single quotes have no special meaning.
std::vector<std::string> splitArguments(std::string_view text);

}  // namespace twplatform
