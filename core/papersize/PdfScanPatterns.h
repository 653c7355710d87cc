#pragma once
// The byte patterns the PDF page box scanner looks for, with their shift tables
// built once per process on first use (safe to reach from several threads).

#include "papersize/BadCharacterSearch.h"

namespace papersize {

struct PdfScanPatterns {
    BadCharacterSearch mediaBox{"/MediaBox"};
    BadCharacterSearch rotate{"/Rotate "};
    BadCharacterSearch userUnit{"/UserUnit "};
    BadCharacterSearch endobj{"endobj"};
    BadCharacterSearch encrypt{"/Encrypt "};
    BadCharacterSearch embeddedFiles{"/EmbeddedFiles "};

    static const PdfScanPatterns& Get();
};

}  // namespace papersize
