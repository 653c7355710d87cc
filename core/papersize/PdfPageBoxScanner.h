#pragma once
// Finds page sizes in a PDF by scanning its bytes for page boxes, without a PDF
// library: no cross-reference table, no object streams, no decompression.
// Results are CPdfFileSize's codes: the number of pages stored, or a negative
// code.

#include <string>
#include <string_view>
#include <vector>

#include "papersize/KeySweep.h"

namespace papersize {

struct PdfPageSize {
    int widthMm = 0;
    int heightMm = 0;
};

inline constexpr int kScanFirstPage = 1;
inline constexpr int kScanEveryPage = 2;

// Scans bytes already in memory: at most `maxPages` sizes go to `pages`.
// `release`, when set, is told as the scan goes on before which position it
// will read nothing more (rarely it does read back: a page key far behind).
int ScanPdfPageBoxes(std::string_view bytes, int mode, int maxPages, std::vector<PdfPageSize>& pages,
                     const ReleaseBefore& release = nullptr);

// Maps the file read-only and scans it.
int ScanPdfFile(const std::string& path, int mode, int maxPages, std::vector<PdfPageSize>& pages);

}  // namespace papersize
