#pragma once
// Values the print tool places between the single quotes of a table filter.

#include <string>
#include <string_view>

// The value with every single quote doubled, so that a name read from a plot file
// can never end the quoted text early.
std::string sqlQuoted(std::string_view value);
