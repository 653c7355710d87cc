#pragma once
// Measuring one drawing with the reader its name calls for.

#include <string>

#include "jobcore/CFileSize.h"

struct DrawingMeasurement {
    int code = 0;        // the reader's result code; 0 when measured
    std::string text;    // why not, when code is not 0
    FileSizeInfo info;   // filled when code is 0
};

DrawingMeasurement MeasureDrawing(const std::string& path, const tmSIZE& margin);

// The tab-separated result line, without the line end.
std::string FormatMeasurementLine(const std::string& path, const DrawingMeasurement& measurement);
