#pragma once
// One department attribute cell applied to a drawing's cell of the distribution list
// (an OutputControl element): the value is checked for its kind and, when it passes,
// written as the override the plot command file carries:
//
//   部数, マージン, オフセットX/Y     BasicInformation Copies, Margin, XOffset, YOffset
//   スタンプ                         StampInformation IsUse="1" / Stamp Size + Portrait|Landscape
//   変倍, 等倍, 左回転, 右回転        PaperSize / one child per Size: Percent, Fixed, Equal or
//                                    TurnChange, carrying Turn
//   ステープル ... 両面, 折り機...    PrinterFunction PrinterNo / Function Type + PortraitID|LandscapeID
//                                    (or Check for the folder options)
//   紙折り, 給紙トレイ, 排紙先        PrinterFunction2 PrinterNo / Function Type + Size + ID
//
// The cover sheet and print unit are department-wide values and are not handled here.

#include <string_view>

#include "csv/DepartmentAttributeKinds.h"

class GfxNode;

namespace plotmodel {
class PlotFileReport;
}

namespace jobcore_csv {


// False, after logging the value's message at the exclusion level, when the value does
// not suit the attribute; the cell is then left as it was.
bool applyAttributeCell(const AttributeColumn& attribute, std::string_view cellText, long row, GfxNode& cell,
                        const plotmodel::PlotFileReport& log);

// Marks the drawing as not printed for the department: BasicInformation Copies="0" Deleted="TRUE".
void excludeCell(GfxNode& cell);

}  // namespace jobcore_csv
