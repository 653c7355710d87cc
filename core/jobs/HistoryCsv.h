#pragma once
// The lines of the history lists: column titles, and fields joined by ", ".

#include <string>
#include <vector>

namespace jobcore_jobs {

const std::vector<std::string>& HeaderListColumns();
const std::vector<std::string>& DetailListColumns();

// The fields joined by ", " and ended by "\n" (UTF-8). A field with a comma, a double
// quote or a line break goes in double quotes, its own doubled.
std::string CsvLine(const std::vector<std::string>& fields);

// A time as the lists show it: cut at its first "." (no fraction of a second).
std::string WithoutFraction(const std::string& time);

}  // namespace jobcore_jobs
