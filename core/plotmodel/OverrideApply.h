#pragma once
// Writing the checked overrides of one distribution list cell into the matrix cell of
// the same drawing. An override whose target element is missing in the matrix cell
// (a function the printer does not offer, a size the cell has no element for) is not
// applied at all and gives false.
//   BasicInformation  Copies, XOffset, YOffset; Margin goes to LeftMargin
//   StampInformation  IsUse; per Stamp by Size, Portrait and Landscape ("NOT_USE", any
//                     case, clears a stamp; an empty value leaves it)
//   PaperSize         per Size: TurnChange changes only Turn; Equal, Fixed and Percent
//                     replace the element (Size, Turn, NewSize or Value)
//   PrinterFunction   per PrinterNo, per Function by Type: Check, Portrait, Landscape
//                     (PortraitID and LandscapeID are other names of the last two)
//   PrinterFunction2  per PrinterNo, per Function by Size and Type: ID (or pID)

#include <initializer_list>
#include <string_view>

#include "dav/GfxNode.h"

namespace plotmodel {

// Every attribute that `target` has and `source` has too takes the source's value,
// except those named in `kept`; attributes `target` lacks are not added.
void OverWriteAttr_(GfxNode& target, const GfxNode& source, std::initializer_list<std::string_view> kept = {});

bool OverwriteBasicInformation(GfxNode& cell, const GfxNode& override);
bool OverwriteStampInformation(GfxNode& cell, const GfxNode& override);
bool OverwritePaperSize(GfxNode& cell, const GfxNode& override);
bool OverwritePrinterFunction(GfxNode& cell, const GfxNode& override);
bool OverwritePrinterFunction2(GfxNode& cell, const GfxNode& override);

}  // namespace plotmodel
