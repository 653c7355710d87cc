// Any bytes given to the TIFF reader as a file: a result, never a crash or a hang.

#include "MeasureBytes.h"
#include "jobcore/CTiffFileSize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::MeasureBytes<CTiffFileSize>(data, size);
}
