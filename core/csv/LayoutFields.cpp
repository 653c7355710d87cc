/*
 * Names layout fields by their one-based column. Cells pass through unchanged unless they exceed
 * the character limit; a longer cell is logged at the dropped level with its row and column, then
 * cut to the limit.
 */
#include "csv/LayoutFields.h"

#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotTextRules.h"

namespace jobcore_csv {

using plotmodel::kLevelDropped;

std::string layoutFieldName(long column) { return "列" + std::to_string(column + 1); }

std::string layoutFieldValue(std::string_view cell, long row, long column, const plotmodel::PlotFileReport& log) {
    // Fewer bytes than the limit are fewer characters too.
    if (cell.size() <= kMaxLayoutValueLength || plotmodel::CountCharacters(cell) <= kMaxLayoutValueLength) {
        return std::string(cell);
    }
    log.Log(kLevelDropped,
            "%ld 行目 / %ld 列目 のデータ \"%s\" は %d 文字を超えています。<LayoutItems> の Value 属性では %d "
            "文字に切り捨てられます。",
            row, column, std::string(cell).c_str(), static_cast<int>(kMaxLayoutValueLength),
            static_cast<int>(kMaxLayoutValueLength));
    return plotmodel::CutToCharacters(cell, kMaxLayoutValueLength);
}

}  // namespace jobcore_csv
