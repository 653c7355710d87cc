#pragma once
// Measures the first image of a TIFF drawing and classifies its paper size.

#include "jobcore/CFileSize.h"
#include "jobcore/Export.h"

using TiffSizeInfo = FileSizeInfo;

class JOBCORE_EXPORT CTiffFileSize : public CFileSize {
public:
    using CFileSize::GetPaperSize;

    // Measures info.path and classifies it with `margin`. Returns 0 and fills
    // `info`, or 1 (after a log line) and leaves `info` as it was. A missing or
    // unusable resolution is taken as 400 dots per inch.
    int CheckFileSize(TiffSizeInfo& info, const tmSIZE& margin);

    int calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) override;
};
