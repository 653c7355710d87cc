#pragma once
// Gives a fuzz input to a drawing reader as a file.

#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "jobcore/CFileSize.h"

namespace fuzz {

template <typename Reader>
int MeasureBytes(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file(data, size);
    FileSizeInfo info;
    info.path = file.path();
    Reader reader;
    reader.CheckFileSize(info, tmSIZE{0, 0});
    return 0;
}

}  // namespace fuzz
