#pragma once
// The finishing a drawing gets on its printer: the department's finishing for that
// printer (m_printer_afterProc_group) with the detail's own changes
// (t_printer_afterProc_matrix) in place of the department's rows of the same group.
// A row applies when its direction is 0 or the drawing's, and its paper size is empty
// (or the text 'NULL') or the drawing's size. An id of 0 means "as the printer's
// driver is set" and asks for nothing; a paper-fold check row ("Check") names the group.

#include <string>
#include <vector>

#include "spooler/JobTicket.h"

namespace tarnwickd::spooler {

struct FinishingRow {
    std::string group;      // AfterProcGroupName
    std::string id;         // Printer_afterProcID as text
    int direction = 0;      // PrintDirect
    std::string paperSize;  // PaperSize, may be empty or 'NULL'
};

std::vector<Finishing> effectiveFinishing(const std::vector<FinishingRow>& department,
                                          const std::vector<FinishingRow>& detail, const std::string& drawingSize,
                                          int direction);

}  // namespace tarnwickd::spooler
