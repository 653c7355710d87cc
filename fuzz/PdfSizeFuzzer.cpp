// Any bytes given to the PDF reader as a file: a result code, never a crash or a hang.
// The library reader that stands behind the byte scanner is also given every
// input directly, so that it is fuzzed whether or not the scanner finds a page box.

#include <string>

#include "MeasureBytes.h"
#include "MemoryFile.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/PdfLibraryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MeasureBytes<CPdfFileSize>(data, size);
    const fuzz::MemoryFile file(data, size);
    papersize::PdfPageSize page;
    std::string problem;
    papersize::ReadFirstPageWithLibrary(file.path(), page, problem);
    return 0;
}
