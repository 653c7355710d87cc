#pragma once
// The quoting rules of CSV plot lists, which are not those of RFC 4180:
// - a comma outside double quotation marks separates fields;
// - a double quotation mark switches the quoted state and stays in the field;
// - afterwards a field of two or more characters loses a leading and a trailing
//   double quotation mark.
// Doubled quotation marks inside a field are not collapsed, so "ab""c" leaves ab""c,
// which the forbidden-character check then refuses.

#include <string_view>
#include <vector>

namespace jobcore_csv {

// Replaces fields with the fields of line (views into it).
void splitCsvLine(std::string_view line, std::vector<std::string_view>& fields);

}  // namespace jobcore_csv
