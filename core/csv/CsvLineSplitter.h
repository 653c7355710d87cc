#pragma once
// The quoting rules of CSV plot lists, which are not those of RFC 4180:
// - a comma outside double quotation marks separates fields;
// - a double quotation mark switches the quoted state and stays in the field;
// - afterwards a field of two or more characters loses a leading and a trailing
//   double quotation mark.
// Doubled quotation marks inside a field are not collapsed, so "ab""c" leaves ab""c,
// which the forbidden-character check then refuses.

#include <string_view>

namespace jobcore_csv {

class CsvTable;

// Appends the fields of line to the table as one row; false when the row's width
// differs from the first row's (the table is then left as it was).
bool appendCsvLine(std::string_view line, CsvTable& table);

}  // namespace jobcore_csv
