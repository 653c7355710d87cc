/*
 * Places values into SQL text. quoteSqlText produces a quoted literal, and isWholeNumber decides
 * whether a value may stand unquoted.
 */
#include "protocol/SqlLiteral.h"

#include <algorithm>
#include <cctype>

namespace jobcore_protocol {

std::string quoteSqlText(std::string_view value) {
    std::string literal;
    literal.reserve(value.size() + 2);
    literal += '\'';
    for (const char c : value) {
        // Doubling keeps the quote inside the literal: O'Neil becomes 'O''Neil'.
        if (c == '\'') literal += '\'';
        literal += c;
    }
    literal += '\'';
    return literal;
}

bool isWholeNumber(std::string_view value) {
    // "-" alone is empty after the sign and fails, "-12" passes, and "+1" fails on the plus sign.
    if (!value.empty() && value.front() == '-') value.remove_prefix(1);
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace jobcore_protocol
