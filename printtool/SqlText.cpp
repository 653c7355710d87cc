/*
 * Doubles every single quote in a value, so it's becomes it''s.
 */
#include "SqlText.h"

std::string sqlQuoted(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size());
    for (const char c : value) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted;
}
