#pragma once
// Finds the page box of the first page of a PDF drawing by scanning its bytes
// (or, where the scan finds none, as the page objects lie in compressed object
// streams, through a PDF library) and classifies its paper size. Encrypted
// PDFs and PDF packages are refused.

#include <string>

#include "jobcore/CFileSize.h"
#include "jobcore/Export.h"

using PdfSizeInfo = FileSizeInfo;

class JOBCORE_EXPORT CPdfFileSize : public CFileSize {
public:
    // Result codes of CheckFileSize.
    enum {
        PDF_SUCCESS = 0,
        PDF_ERR_PARAMETER = -1,
        PDF_ERR_OPEN = -2,
        PDF_ERR_MAP = -3,
        PDF_ERR_NOT_PDF = -4,
        PDF_ERR_ENCRYPTED = -5,
        PDF_ERR_PACKAGE = -6,
        PDF_ERR_NO_PAGE = -7,
        PDF_ERR_CLASSIFY = 1,
    };

    using CFileSize::GetPaperSize;

    // Measures info.path and classifies it with `margin`. Returns 0 and fills
    // `info`, a negative code when the scan failed, or 1 when the
    // classification failed; `info` is changed only on success.
    int CheckFileSize(PdfSizeInfo& info, const tmSIZE& margin);

    int calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) override;

    // The text of a result code, for display.
    static std::string GetCodeString(int code);
};
