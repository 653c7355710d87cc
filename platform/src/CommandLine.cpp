/*
 * Reads command-line options written with '-', '--' or '/', and splits one command-line string
 * into arguments by quoting rules in which backslashes matter only before a double quote.
 */
#include "twplatform/CommandLine.h"

#include <algorithm>

namespace twplatform {

// Anything longer than "-" that starts with a dash counts; a slash form counts only when the rest
// exactly matches one of optionWords, so "/help" with {"help"} is an option but "/usr/bin" is not.
bool isOptionArgument(std::string_view argument, std::initializer_list<std::string_view> optionWords) {
    if (argument.size() > 1 && argument.front() == '-') return true;
    if (argument.size() < 2 || argument.front() != '/') return false;
    const std::string_view word = argument.substr(1);
    return std::find(optionWords.begin(), optionWords.end(), word) != optionWords.end();
}

std::string_view optionWord(std::string_view argument) {
    // Checked before the single-dash case so "--name" gives "name", not "-name".
    if (argument.starts_with("--")) return argument.substr(2);
    if (argument.starts_with('-') || argument.starts_with('/')) return argument.substr(1);
    return argument;
}

OptionParts optionParts(std::string_view argument) {
    OptionParts parts{optionWord(argument), std::nullopt};
    // Splits at the first '=', so "--out=a=b" gives word "out" and value "a=b"; "--out=" gives an
    // empty value, "--out" none.
    if (const std::size_t equals = parts.word.find('='); equals != std::string_view::npos) {
        parts.value = parts.word.substr(equals + 1);
        parts.word = parts.word.substr(0, equals);
    }
    return parts;
}

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // Set before quotes are handled so that "" alone still yields an empty argument.
        inArgument = true;
        if (c == '\\') {
            // Three backslashes before a quote give one backslash and a literal quote; two give
            // one backslash and the quote then toggles quoting; before anything else all are kept.
            const std::size_t runEnd = std::min(text.find_first_not_of('\\', i), text.size());
            const std::size_t backslashes = runEnd - i;
            i = runEnd;
            if (i < text.size() && text[i] == '"') {
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {  // an escaped, literal quote
                    current.push_back('"');
                    ++i;
                }  // else the quote groups, in the next round
            } else {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes a doubled quote is one literal quote and quoting stays on.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current.push_back('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace twplatform
