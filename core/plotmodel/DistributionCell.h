#pragma once
// One cell of the plot matrix: a department's output control for one drawing.

#include <memory>

class GfxNode;

namespace plotmodel {

// A Drawing element of a drawing list.
bool IsDrawing(const GfxNode& node);

// A deep copy of the output control (as a CGfxNodeExForOutputControl) carrying the
// drawing's FileName ("&amp;" read as "&"), its document-server identifiers, SerialNo
// and, when its OriginalSize classifies, HaveSizeInfo with the size found.
std::unique_ptr<GfxNode> MakeDistributionCell(const GfxNode& outputControl, const GfxNode& drawing);

}  // namespace plotmodel
