#pragma once
// The layout fields of a drawing row: one per column, named "列<column from 1>", with
// the cell as value, cut to 255 characters (code points) with a message.

#include <string>
#include <string_view>

namespace plotmodel {
class PlotFileReport;
}

namespace jobcore_csv {


inline constexpr std::size_t kMaxLayoutValueLength = 255;

std::string layoutFieldName(long column);
// The cell as the layout value; a longer one is cut and the cut logged (row and column
// as the messages number them).
std::string layoutFieldValue(std::string_view cell, long row, long column, const plotmodel::PlotFileReport& log);

}  // namespace jobcore_csv
