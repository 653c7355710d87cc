#pragma once
// A department's printers (first and second) and the finishing it chose on each, from
// the master data:
//   group_printer             the printer of each print order
//   printer                   its record (name PrinterID, key ObjectID)
//   printer_afterProc_group   the department's choices: Printer_afterProcID names an
//                             entry of the printer's catalogue, PrintDirect its direction,
//                             PaperSize the size of a tray or fold choice
//   printer_afterProc         the catalogue: AfterProcGroupName is the kind, AfterProcID
//                             the value stored
// The choices are read the way the registration writes a drawing's own finishing, so
// a department's defaults go back to the server unchanged:
//   STAPLE, PUNCH, INTENSIVE, FOLD, BOTHSIDE  Check 1; PrintDirect 1 → Portrait,
//                                             2 → Landscape, 0 → both; the value is
//                                             the catalogue entry's AfterProcID
//   PAPERFOLD_STAMP/_PUNCH/_CORNER            the paper-fold check is 1
//   BIN, OUTPUTTRAY, PAPERFOLD                the ID of that type for PaperSize
// A function the printer's catalogue does not list at all is not offered.

#include <array>
#include <string>
#include <vector>

#include "dav/GfxNode.h"
#include "jobcore/PlotInstructionRecords.h"

namespace plotmodel {

class MasterData;

// The eight function types of a PrinterFunction element, in order: the five printer
// functions, then the three paper-fold functions.
inline constexpr std::size_t kFunctionTypeCount =
    PRINTER_FUNCTION_INFORMATION::kFunctionCount + PRINTER_FUNCTION_INFORMATION::kPaperFoldCount;

struct PrinterSettings {
    bool assigned = false;  // the department has a printer of this print order
    bool complete = true;   // false when part of it could not be read
    std::string name;       // PrinterID of the printer record
    std::string key;        // the printer's ObjectID
    PRINTER_FUNCTION_INFORMATION functions;
    PRINTER_FUNCTION2_INFORMATION trays;
    std::array<bool, kFunctionTypeCount> offered{};  // by function type, in the order above
};

// The catalogue entry a choice row refers to: of the undeleted entries listed for its
// Printer_afterProcID, the one of the same printer with the row's group and direction,
// else of the same printer and group, else of the same printer; null when none.
const GfxNode* FindCatalogueEntry_(const std::vector<const GfxNode*>& entries, const std::string& printerKey,
                                   const GfxNode& choice);
// One finishing choice into the record (ignored when its kind is none of the eight).
void AddAfterProcChoice_(PRINTER_FUNCTION_INFORMATION& info, const GfxNode& choice, const GfxNode& entry);
// One tray or fold choice into the record (ignored for unknown sizes and kinds).
void AddTrayChoice_(PRINTER_FUNCTION2_INFORMATION& info, const GfxNode& choice, const GfxNode& entry);

// The printer of `printOrder` (1 or 2) of the department with ObjectID `groupKey`.
PrinterSettings ReadPrinterSettings(MasterData& masterData, const std::string& groupKey, int printOrder);

}  // namespace plotmodel
