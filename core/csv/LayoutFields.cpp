#include "csv/LayoutFields.h"

#include "csv/CsvPlotLog.h"

namespace jobcore_csv {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `characters` code points of UTF-8 text (all of it when shorter).
std::size_t prefixLength(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace

std::string layoutFieldName(long column) { return "列" + std::to_string(column + 1); }

std::string_view layoutFieldValue(std::string_view cell, long row, long column, const CsvPlotLog& log) {
    // Fewer bytes than the limit are fewer characters too.
    if (cell.size() <= kMaxLayoutValueLength) return cell;
    const std::size_t kept = prefixLength(cell, kMaxLayoutValueLength);
    if (kept == cell.size()) return cell;
    log.write(kExcludeLevel,
              "%ld 行目 / %ld 列目 のデータ \"%s\" は %d 文字を超えています。<LayoutItems> の Value 属性では %d "
              "文字に切り捨てられます。",
              row, column, std::string(cell).c_str(), static_cast<int>(kMaxLayoutValueLength),
              static_cast<int>(kMaxLayoutValueLength));
    return cell.substr(0, kept);
}

}  // namespace jobcore_csv
