#pragma once
// The library PDF reader (PdfLibraryReader.h) as a module of its own,
// libtarnwick-pdfpages.so, which jobcore loads only when a PDF must be read
// through the library. qpdf and the libraries it needs (gnutls among them)
// then cost nothing to programs that never meet such a PDF: linked into
// jobcore they made every program start about 3 ms later.

#include <cstddef>

extern "C" {

// Receives what the library said when it could not read a file.
typedef void (*TarnwickPdfProblemFunction)(const char* text, void* context);

// CPdfFileSize's code (0, -5, -6 or -7); on 0 the first page's width and height
// in millimetres. `report` may be null.
typedef int (*TarnwickReadFirstPdfPageFunction)(const char* path, int* widthMm, int* heightMm,
                                                TarnwickPdfProblemFunction report, void* context);
}

namespace papersize {

inline constexpr const char* kPdfPagesModuleFileName = "libtarnwick-pdfpages.so";
// Named with its interface's version, so that a module from another build
// with a different interface is not called.
inline constexpr const char* kReadFirstPdfPageSymbol = "TarnwickReadFirstPdfPage1";

}  // namespace papersize
