#pragma once
// The printed size of a drawing file in millimetres: a TIFF's first image (pixels
// over its resolution, 400 dpi when it has none) or a PDF's first page (its media
// box, turned by its rotation). Other formats have no size the server can read.

#include <filesystem>
#include <optional>

namespace tarnwickd::spooler {

struct DrawingDimensions {
    int widthMm = 0;
    int heightMm = 0;
};

// nullopt when the file is neither a TIFF nor a PDF, or has no readable size.
std::optional<DrawingDimensions> measureDrawing(const std::filesystem::path& file);

}  // namespace tarnwickd::spooler
