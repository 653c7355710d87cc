#pragma once
// Reads the first page of a PDF through the library reader module
// (PdfPagesModule.h), loading the module on first use from the folder that
// holds jobcore. The module stays loaded for the rest of the process, as the
// libraries it brings do not all support being unloaded.

#include <string>

#include "papersize/PdfPageGeometry.h"

namespace papersize {

// As ReadFirstPageWithLibrary (PdfLibraryReader.h); a module that cannot be
// loaded gives -7, with why in `problem`.
int ReadFirstPageThroughModule(const std::string& path, PdfPageSize& page, std::string& problem);

}  // namespace papersize
