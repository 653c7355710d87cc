// The entry point of libtarnwick-pdfpages.so: the library reader behind a C
// interface, so that jobcore can find it by name once the module is loaded.

#include "papersize/PdfPagesModule.h"

#include <string>
#include <type_traits>

#include "papersize/PdfLibraryReader.h"

extern "C" __attribute__((visibility("default"))) int TarnwickReadFirstPdfPage1(const char* path, int* widthMm,
                                                                                 int* heightMm,
                                                                                 TarnwickPdfProblemFunction report,
                                                                                 void* context) {
    papersize::PdfPageSize page;
    std::string problem;
    const int code = papersize::ReadFirstPageWithLibrary(path != nullptr ? path : "", page, problem);
    if (code == 0 && widthMm != nullptr && heightMm != nullptr) {
        *widthMm = page.widthMm;
        *heightMm = page.heightMm;
    }
    if (!problem.empty() && report != nullptr) {
        report(problem.c_str(), context);
    }
    return code;
}

// The signature above must stay the one jobcore calls through.
static_assert(std::is_same_v<decltype(&TarnwickReadFirstPdfPage1), TarnwickReadFirstPdfPageFunction>);
