/*
 * Builds the cover-sheet page as plain UTF-8 text: a heading naming the layout, a blank line, then
 * labelled lines for the job number, plot kind, department, user with group, and printer.
 */
#include "spooler/CoverSheetText.h"

namespace tarnwickd::spooler {

std::string coverSheetText(const JobTicket& ticket) {
    return "送付票 (" + ticket.coverSheetLayout + ")\n\n" +
           "出図番号: " + ticket.jobNumber + "\n" +
           "出図種別: " + ticket.plotKind + "\n" +
           "配布先部署: " + ticket.department + "\n" +
           "出図者: " + ticket.printUser + " (" + ticket.printGroup + ")\n" +
           "出力先: " + ticket.printerName + "\n";
}

}  // namespace tarnwickd::spooler
