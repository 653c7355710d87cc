#pragma once
// The page a CUPS printer gets for a department's cover sheet. Cover-sheet layouts
// are not rendered by the server; the page names the layout and says whose copies
// follow, so that the set can still be told apart at the printer.

#include <string>

#include "spooler/JobTicket.h"

namespace tarnwickd::spooler {

// UTF-8 plain text.
std::string coverSheetText(const JobTicket& ticket);

}  // namespace tarnwickd::spooler
