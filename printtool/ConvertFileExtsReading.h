#pragma once
// The server's convert-to-TIFF table (configuration part "ConvertToTiff"):
//
//   <ConvertToTiff>
//     <Convert Type="PDF"><Extension>pdf</Extension></Convert>
//     <Convert Type="TIFF"><Extension>tif,tiff</Extension></Convert>
//   </ConvertToTiff>
//
// Each child element gives a type name and its extensions, split at "," with empty
// pieces skipped ("tif,,tiff," gives tif and tiff).

#include <optional>
#include <string>
#include <vector>

#include "jobcore/CGfxNodeExForPlotFile.h"

class GfxNode;

// The table in order; nullopt when the element is missing or has no child, or a child
// lacks its Type, its Extension or the Extension's text.
std::optional<std::vector<ConvertFileExts>> readConvertFileExts(const GfxNode* convertToTiff);
