// Any bytes given to the PDF reader as a file: a result code, never a crash or a hang.

#include "MeasureBytes.h"
#include "jobcore/CPdfFileSize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::MeasureBytes<CPdfFileSize>(data, size);
}
