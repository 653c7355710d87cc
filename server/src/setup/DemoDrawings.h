#pragma once
// Small drawings for the demo, made on the spot: TIFF files (one bit per pixel,
// ten pixels per centimetre, so one pixel is one millimetre, with a frame) and
// PDF files (one page whose page box has the size), both of a standard paper size.

#include <filesystem>
#include <string>
#include <vector>

#include "drawing/DrawingSize.h"

namespace tarnwickd::setup {

struct DemoDrawing {
    std::string documentNo;  // the file name without extension
    std::string title;       // what the drawing shows (the demo's 品名)
    drawing::DrawingKind kind = drawing::DrawingKind::Tiff;
    drawing::Millimetres size;
    std::string folder;      // the document-store folder it is filed in
    std::string created;     // the demo's 作成日
    std::string status;      // the life-cycle state it is filed in
};

// The demo's drawings: A-001 (A3 TIFF), A-002 (A1 PDF, landscape), A-003 (A4 PDF)
// in 設計図面, B-101 (A2 TIFF, landscape) in 製造図面.
const std::vector<DemoDrawing>& demoDrawings();

// Writes the drawing into folder as <documentNo>.tif or .pdf; returns its path.
// Throws std::runtime_error when it cannot.
std::filesystem::path writeDemoDrawing(const std::filesystem::path& folder, const DemoDrawing& drawing);

}  // namespace tarnwickd::setup
