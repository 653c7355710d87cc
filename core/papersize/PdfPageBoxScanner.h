#pragma once
// Finds page sizes in a PDF by scanning its bytes for page boxes, without a PDF
// library: no cross-reference table, no object streams, no decompression.
// Results are CPdfFileSize's codes: the number of pages stored, or a negative
// code.
//
// The steps of a scan:
//   1. the arguments (-1), then "%PDF" at the start (-4);
//   2. "/Encrypt " in the last 1 KiB (-5), "/EmbeddedFiles " in the first
//      10 KiB (-6);
//   3. the page loop, from a scan position that starts at the beginning:
//      a. one sweep (KeySweep.h) to the first "/MediaBox", noting the first
//         "/Rotate " and "/UserUnit " on the way (none: the loop ends);
//      b. the four numbers after the next "["; when they cannot be read, the
//         scan position moves past the next "]" and the loop starts over;
//      c. the sweep goes on to the first "endobj" after that "]", still noting
//         page keys; the rotation and the unit scale are read after the first
//         of each that lies wholly before "endobj";
//      d. the page's size (PdfPageGeometry.h) is stored; mode 1 ends here,
//         mode 2 goes on after "endobj" until the page limit;
//   4. no page stored: -7.
// Every byte before the page's "endobj" is read once. A mapped file gives its
// pages back as the sweep passes them, so resident memory stays flat however
// large the file is.

#include <string>
#include <string_view>
#include <vector>

#include "papersize/KeySweep.h"
#include "papersize/PdfPageGeometry.h"

namespace papersize {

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
