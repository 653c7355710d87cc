#pragma once
// Values placed into SQL texts and table filters.

#include <string>
#include <string_view>

namespace jobcore_protocol {

// A text literal: the value in single quotes, every single quote inside doubled.
std::string quoteSqlText(std::string_view value);

// An optional minus sign followed by at least one digit and nothing else: a value
// that may stand unquoted in a statement.
bool isWholeNumber(std::string_view value);

}  // namespace jobcore_protocol
