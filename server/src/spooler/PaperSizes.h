#pragma once
// Paper size names as the plot data uses them ("A0" to "A4", the free sizes
// "不定形ｻｲｽﾞ1" to "不定形ｻｲｽﾞ10" of the free-size base printer), how a measured
// drawing is classified into one, and the media name CUPS knows the size by.
//
// Classification follows the clients' rule (drawing/DrawingSize.h), so that the
// server's size of a drawing is the size the user saw when plotting it: an exact
// standard size, else an exact free size, else the smallest standard size that holds
// the drawing, else "不定形".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwickd::spooler {

struct PaperSize {
    std::string name;
    int shortMm = 0;
    int longMm = 0;
};

struct SizeClass {
    std::string name;   // "A3", a free size, or "不定形"
    int direction = 1;  // 1 portrait (width not above height), 2 landscape
};

class PaperSizeTable {
public:
    static constexpr std::string_view kOversize = "不定形";

    // freeSizes: the free-size base printer's sizes (t_printer_sizeInfo, 0.1 mm).
    explicit PaperSizeTable(std::vector<PaperSize> freeSizes = {});

    // Free sizes as the server stores them: short and long side in 0.1 mm.
    static PaperSize freeSizeFromTenths(std::string name, long long shortTenths, long long longTenths);

    SizeClass classify(int widthMm, int heightMm) const;
    // A standard or free size by name.
    std::optional<PaperSize> find(std::string_view name) const;

    // The PWG media name: "iso_a1_594x841mm", "custom_<name>_WxHmm" for a free size.
    static std::string mediaName(const PaperSize& size);

private:
    std::vector<PaperSize> m_freeSizes;
};

}  // namespace tarnwickd::spooler
