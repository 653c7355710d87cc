#pragma once
// A department's stamps and size handling, and the free-size handling, as the master
// data rows (print_sizeOption_group, freesizeopt) give them. The rows carry GroupName,
// PaperSize, PrintDirect and SizeValue, the same shape the registration writes for a
// drawing's own settings, so a department's defaults read here are written back
// unchanged:
//   STAMP          PrintDirect 1 → the portrait stamp, 2 → the landscape stamp of PaperSize
//   SCALE_PAPER    Fixed on SizeValue
//   SCALE_PERCENT  Percent SizeValue (100 stays Equal)
//   ROTATE         SizeValue 1 → turn left, 2 → turn right, else no turn
// Rows naming a size outside the tables change nothing.

#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/PlotInstructionRecords.h"

namespace plotmodel {

// IsUse is 1 when a stamp is set for some size.
STAMP_INFORMATION CreateStampInfo_(const std::vector<const GfxNode*>& rows);
// Every size starts at Equal, percent 100, new size "A0", no turn.
PAPER_SIZE_INFORMATION CreatePaperSizeInfo_(const std::vector<const GfxNode*>& rows);
// The same for the ten free sizes (new size "不定形ｻｲｽﾞ1"); only SCALE_PERCENT and
// ROTATE apply.
FREESIZE_INFORMATION CreateFreeSizeInfo_(const std::vector<const GfxNode*>& rows);

}  // namespace plotmodel
