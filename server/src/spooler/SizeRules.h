#pragma once
// The size options that apply to a drawing: its department's options
// (m_print_sizeOption_group) with the detail's own changes (t_print_sizeOption_matrix)
// in their place. Registration writes only what a drawing changes, so a detail row
// replaces the department's row of the same kind for the same paper size (a scaling of
// either kind replaces the other; a stamp is per size and direction).
//
//   SCALE_PAPER   size S goes onto paper SizeValue, fitted
//   SCALE_PERCENT size S is scaled by SizeValue percent (100: not scaled)
//   ROTATE        size S is turned: 1 left, 2 right, 0 not
//   STAMP         size S in direction PrintDirect gets the stamp layout SizeValue

#include <string>
#include <vector>

#include "spooler/JobTicket.h"
#include "spooler/PaperSizes.h"

namespace tarnwickd::spooler {

struct SizeOptionRow {
    std::string group;      // SCALE_PAPER, SCALE_PERCENT, ROTATE, STAMP
    std::string paperSize;  // the drawing size it applies to
    int direction = 0;      // STAMP: 1 portrait, 2 landscape
    std::string value;
};

// The rows in force: the department's, each replaced by a detail row of its kind.
std::vector<SizeOptionRow> effectiveSizeOptions(const std::vector<SizeOptionRow>& department,
                                                const std::vector<SizeOptionRow>& detail);

// The output of a drawing of the given measured size (nullopt: not measurable).
OutputPlan planOutput(const std::vector<SizeOptionRow>& options, const PaperSizeTable& sizes,
                      const std::optional<std::pair<int, int>>& measuredMm);

}  // namespace tarnwickd::spooler
