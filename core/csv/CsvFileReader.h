#pragma once
// Reading a CSV plot list file into a table.
//
// The file is read whole, then decoded: UTF-8 when it starts with a byte-order mark
// (what spreadsheet programs on Linux write), CP932 otherwise. It is cut into lines at
// line feeds; a carriage return before the line feed is no part of the line (Windows
// programs end lines in CR LF), a last line without a line feed counts, and blank lines
// at the very end are left out. Every line is split into fields (CsvLineSplitter) and
// must be as wide as the first.

#include <string>

#include "csv/CsvTable.h"

namespace jobcore_csv {

struct CsvReadResult {
    enum class Outcome {
        Read,
        CannotOpen,      // missing, unreadable, or not a regular file
        TooLarge,        // more than the table can hold
        Empty,           // no line with anything on it
        NotText,         // bytes that are no CP932 (or no UTF-8 after a byte-order mark), or a NUL
        UnevenFields,    // a line whose field count differs from the first line's
    };
    Outcome outcome = Outcome::Read;
    long row = 0;           // NotText, UnevenFields: the row (header 0, first data row 1)
    std::string detail;     // CannotOpen: the system's reason
};

CsvReadResult readCsvTable(const std::string& path, CsvTable& table);

}  // namespace jobcore_csv
