#pragma once
// The first page of a PDF read through a PDF library (qpdf), for files the
// byte scanner finds no page box in: most often because the page objects are
// kept inside compressed object streams, as current PDF writers save them.
//
// The steps:
//   1. open the file: the cross-reference table or stream, and with it the
//      object streams; a damaged table is rebuilt by the library;
//   2. an encrypted document gives -5, a catalog with embedded files -6, as
//      the scanner's own checks would;
//   3. walk the page tree from the catalog, depth first in document order, to
//      the first page whose page box (its own or inherited) holds four
//      numbers; its rotation (own or inherited) and unit scale (own) apply as
//      the scanner applies them;
//   4. nothing found, or a file the library cannot read at all: -7.
// Only the objects on the way to that page are read and decompressed.

#include <string>

#include "papersize/PdfPageGeometry.h"

namespace papersize {

// CPdfFileSize's codes: 0 with `page` set, or -5, -6 or -7. `problem`
// receives what the library said when it could not read the file.
int ReadFirstPageWithLibrary(const std::string& path, PdfPageSize& page, std::string& problem);

}  // namespace papersize
