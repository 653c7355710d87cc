#include "csv/LayoutFields.h"

#include "csv/CsvPlotLog.h"
#include "dav/GfxEncoding.h"

namespace jobcore_csv {

std::string layoutFieldName(long column) { return "列" + std::to_string(column + 1); }

std::string layoutFieldValue(std::string_view cell, long row, long column, const CsvPlotLog& log) {
    // Fewer bytes than the limit are fewer characters too; and a character takes at most
    // four bytes, so the characters kept lie in the first 4 x limit bytes.
    if (cell.size() <= kMaxLayoutValueLength) return std::string(cell);
    std::wstring kept = dav::utf8ToWide(cell.substr(0, 4 * kMaxLayoutValueLength + 4));
    if (kept.size() <= kMaxLayoutValueLength) return std::string(cell);
    log.write(kExcludeLevel,
              "%ld 行目 / %ld 列目 のデータ \"%s\" は %d 文字を超えています。<LayoutItems> の Value 属性では %d "
              "文字に切り捨てられます。",
              row, column, std::string(cell).c_str(), static_cast<int>(kMaxLayoutValueLength),
              static_cast<int>(kMaxLayoutValueLength));
    kept.resize(kMaxLayoutValueLength);
    return dav::wideToUtf8(kept);
}

}  // namespace jobcore_csv
