/*
 * Builds the JobTicket for one detail from the database. readDetail fetches the detail joined with
 * its header, its live file and its printer. read then resolves the file's data source to a
 * drawing and, except for cover sheets, measures it. It merges the department's size options with
 * the detail's own and plans the output against the free sizes the constructor read. Last it
 * merges department and detail finishing for the detail's printer. Every query runs on the one
 * connection given at construction, and that size table serves every later read.
 */
#include "spooler/TicketReader.h"

#include <algorithm>

#include "db/Sqlite.h"
#include "drawing/DrawingSize.h"
#include "spooler/FinishingRules.h"
#include "spooler/SizeRules.h"
#include "spooler/SpoolError.h"

namespace tarnwickd::spooler {

namespace {

// A NULL column becomes an empty string, so a detail whose LEFT JOINed file or printer row is
// missing gets empty fields instead of an error.
std::string textOf(const db::Statement& statement, int column) { return statement.columnText(column).value_or(""); }

// Collects the size rows of every live printer flagged FreeSizeFlag = 1, in ObjectID order;
// columns 1 and 2 go to freeSizeFromTenths as stored.
std::vector<PaperSize> readFreeSizes(db::Connection& connection) {
    auto statement = connection.prepare(
        "SELECT s.PaperSize, s.SizeValueX, s.SizeValueY FROM t_printer_sizeInfo s "
        "JOIN t_printer p ON p.ObjectID = s.PrinterID "
        "WHERE s.DeleteFlag = 0 AND p.DeleteFlag = 0 AND p.FreeSizeFlag = 1 ORDER BY s.ObjectID");
    std::vector<PaperSize> sizes;
    while (statement.step()) {
        sizes.push_back(PaperSizeTable::freeSizeFromTenths(textOf(statement, 0), statement.columnInt(1),
                                                           statement.columnInt(2)));
    }
    return sizes;
}

// The sql must select four columns (group name, paper size, direction as an integer, size value)
// and take one parameter; the department query and the detail query share this reader.
std::vector<SizeOptionRow> readSizeOptions(db::Connection& connection, const std::string& sql, long long key) {
    auto statement = connection.prepare(sql);
    statement.bind(1, key);
    std::vector<SizeOptionRow> rows;
    while (statement.step()) {
        rows.push_back({textOf(statement, 0), textOf(statement, 1), static_cast<int>(statement.columnInt(2)),
                        textOf(statement, 3)});
    }
    return rows;
}

// Same four-column shape as the size options, but the sql takes the printer as a second parameter,
// so only finishing defined for the detail's own printer comes back.
std::vector<FinishingRow> readFinishing(db::Connection& connection, const std::string& sql, long long key,
                                        long long printerId) {
    auto statement = connection.prepare(sql);
    statement.bind(1, key);
    statement.bind(2, printerId);
    std::vector<FinishingRow> rows;
    while (statement.step()) {
        rows.push_back({textOf(statement, 0), textOf(statement, 1), static_cast<int>(statement.columnInt(2)),
                        textOf(statement, 3)});
    }
    return rows;
}

// Besides the ticket, carries what read needs for later queries but the ticket does not hold: the
// department and printer ids and the unresolved data source.
struct DetailRow {
    JobTicket ticket;
    long long departmentId = 0;
    long long printerId = 0;
    std::string dataSource;
};

DetailRow readDetail(db::Connection& connection, long long detailId) {
    auto statement = connection.prepare(
        "SELECT h.ObjectID, h.HeaderID, h.PrintType, h.GroupName, h.GroupID, h.HaihuFile, d.PrintUser, d.PrintGroup, "
        "d.EntryNo, COALESCE(NULLIF(d.TotalCopies, 0), d.Copies, 1), COALESCE(d.IsSoufuFile, 0), d.PrinterID, "
        "p.PrinterID, p.DeviceName, f.DataSource, f.PlanID, f.ZumenNo, d.WhiteSpaceL, d.WhiteSpaceR, d.OffsetX, "
        "d.OffsetY FROM t_detail d JOIN t_header h ON h.ObjectID = d.HeaderID "
        "LEFT JOIN t_file f ON f.ObjectID = d.FileID AND f.DeleteFlag = 0 "
        "LEFT JOIN t_printer p ON p.ObjectID = d.PrinterID WHERE d.ObjectID = ?");
    statement.bind(1, detailId);
    // A detail id with no row (or no matching header, since that join is inner) ends the read with
    // a SpoolError.
    if (!statement.step()) throw SpoolError(ErrorCode::kDrawingUnreadable, "明細が見つかりません。");
    DetailRow row;
    JobTicket& ticket = row.ticket;
    ticket.detailId = detailId;
    ticket.headerId = statement.columnInt(0);
    ticket.jobNumber = textOf(statement, 1);
    ticket.plotKind = textOf(statement, 2);
    ticket.department = textOf(statement, 3);
    row.departmentId = statement.columnInt(4);
    ticket.coverSheetLayout = textOf(statement, 5);
    ticket.printUser = textOf(statement, 6);
    ticket.printGroup = textOf(statement, 7);
    ticket.entryNo = statement.columnInt(8);
    // The query takes TotalCopies unless it is 0 or NULL, then Copies, then 1; Copies of 0 is not
    // NULL, so TotalCopies 0 with Copies 0 yields 0, and max lifts it to 1.
    ticket.copies = static_cast<int>(std::max(1LL, statement.columnInt(9)));
    ticket.isCoverSheet = statement.columnInt(10) != 0;
    // Column 11 is the detail's printer ObjectID, used for the finishing queries; column 12 is the
    // printer row's own PrinterID column, empty when no printer row joined.
    row.printerId = statement.columnInt(11);
    ticket.printerName = textOf(statement, 12);
    ticket.printerModel = textOf(statement, 13);
    // Empty when the file row is missing or flagged deleted, because DeleteFlag = 0 is part of the
    // join condition rather than the WHERE clause.
    row.dataSource = textOf(statement, 14);
    ticket.planId = textOf(statement, 15);
    ticket.drawingNumber = textOf(statement, 16);
    ticket.marginLeft = static_cast<int>(statement.columnInt(17));
    ticket.marginRight = static_cast<int>(statement.columnInt(18));
    ticket.offsetX = static_cast<int>(statement.columnInt(19));
    ticket.offsetY = static_cast<int>(statement.columnInt(20));
    return row;
}

}  // namespace

// The free sizes are read here once, so a reader kept across several tickets does not see
// free-size rows changed after it was built.
TicketReader::TicketReader(db::Connection& connection, const DrawingSources& sources)
    : m_connection(connection), m_sources(sources), m_sizes(readFreeSizes(connection)) {}

JobTicket TicketReader::read(long long detailId) {
    DetailRow row = readDetail(m_connection, detailId);
    JobTicket& ticket = row.ticket;
    ticket.source = m_sources.resolve(row.dataSource);
    // A cover sheet skips measuring and every size and finishing query, leaving output and
    // finishing at their defaults.
    if (ticket.isCoverSheet) return ticket;  // a layout: no size, options or finishing of its own

    // Stays nullopt when measureDrawing reports no size, and planOutput then plans without a
    // measured size.
    std::optional<std::pair<int, int>> measured;
    if (const auto size = drawing::measureDrawing(ticket.source).size) measured = {{size->width, size->height}};
    // Department (group) options are passed first and the detail's own matrix rows second.
    const auto options = effectiveSizeOptions(
        readSizeOptions(m_connection,
                        "SELECT GroupName, PaperSize, PrintDirect, SizeValue FROM m_print_sizeOption_group "
                        "WHERE DeleteFlag = 0 AND GroupID = ? ORDER BY ObjectID",
                        row.departmentId),
        readSizeOptions(m_connection,
                        "SELECT GroupName, PaperSize, PrintDirect, SizeValue FROM t_print_sizeOption_matrix "
                        "WHERE DeleteFlag = 0 AND DetailID = ? ORDER BY ObjectID",
                        detailId));
    ticket.output = planOutput(options, m_sizes, measured);
    // Must follow planOutput, since finishing is chosen by the drawing size and direction that
    // plan settled on.
    ticket.finishing = effectiveFinishing(
        readFinishing(m_connection,
                      "SELECT AfterProcGroupName, Printer_afterProcID, PrintDirect, PaperSize FROM "
                      "m_printer_afterProc_group WHERE DeleteFlag = 0 AND GroupID = ? AND PrinterID = ? ORDER BY ObjectID",
                      row.departmentId, row.printerId),
        readFinishing(m_connection,
                      "SELECT AfterProcGroupName, Printer_afterProcID, PrintDirect, PaperSize FROM "
                      "t_printer_afterProc_matrix WHERE DeleteFlag = 0 AND DetailID = ? AND PrinterID = ? "
                      "ORDER BY ObjectID",
                      detailId, row.printerId),
        ticket.output.drawingSize, ticket.output.direction);
    return ticket;
}

}  // namespace tarnwickd::spooler
