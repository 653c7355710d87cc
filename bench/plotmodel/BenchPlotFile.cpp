/*
 * Builds the master data and input files for the plot conversion benchmark. AddDepartments works
 * through an admin CRequest: it looks up the two printers' ObjectIDs, inserts each new group,
 * reads that group's ObjectID back, and then inserts printer links, size options and finishing
 * rows that use those IDs. MakeDrawings writes placeholder files, and PlotFile writes an XML
 * command file that names the same paths through DrawingName. Both calls therefore need the same
 * folder, and a drawings count no larger than the number of files made. DepartmentNames fixes the
 * department order that PlotFile indexes into.
 */
#include "BenchPlotFile.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"

namespace plotmodel_bench {

namespace {

// Five-digit zero padding inside a 32-byte buffer; for example, serial 42 gives "drawing00042.tif"
// inside `folder`.
std::string DrawingName(const std::filesystem::path& folder, int serial) {
    char name[32];
    std::snprintf(name, sizeof(name), "drawing%05d.tif", serial);
    return (folder / name).string();
}

// Uses the first record under wps/answer/record of the item_list answer and returns its ObjectID
// attribute. An empty answer or a missing record both throw, naming the table and condition.
std::string FirstObjectId(CRequest& admin, const std::string& table, const std::string& condition) {
    const auto answer = admin.item_list(table, condition);
    const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
    if (record == nullptr) throw std::runtime_error("no " + table + " where " + condition);
    return record->getAttrOr("ObjectID");
}

// Wraps every statement as a Sql child of one SqlList element and hands that whole tree to
// execsqlTransaction, so the statements of one call go in a single transaction; a false result
// throws.
void Execute(CRequest& admin, const std::vector<std::string>& statements) {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement, std::string());
    GfxNode* list = holder->spawn("SqlList");
    for (const std::string& statement : statements) list->spawn("Sql")->setAttr("value", statement);
    if (!admin.execsqlTransaction(std::move(holder))) throw std::runtime_error("master data not added");
}

}  // namespace

const std::vector<std::string>& DepartmentNames() {
    // PlotFile indexes this by department number, so the first `departments` entries are the ones
    // a plot file uses.
    static const std::vector<std::string> names{"設計部", "製造部", "品質保証部", "購買部", "営業部"};
    return names;
}

void AddDepartments(CRequest& admin) {
    // Both printers are looked up before any insert, so a missing printer throws before the
    // database is changed.
    const std::string plotterA = FirstObjectId(admin, "printer", "PrinterID='PLOTTER-A'");
    const std::string plotterB = FirstObjectId(admin, "printer", "PrinterID='PLOTTER-B'");
    for (const char* name : {"購買部", "営業部"}) {
        // The group row is inserted by name first, because the link rows below take the group's
        // ObjectID, which can only be read back after this insert commits.
        Execute(admin, {std::string("insert into t_group (GroupID, Name, CopyNum, JobUnit, PrintSort, WhiteSpaceL, "
                                    "WhiteSpaceR, OffsetX, OffsetY, HaihuFile, DeleteFlag) values ('") +
                        name + "', '" + name + "', 2, 0, 0, 5, 5, 0, 0, '', 0)"});
        const std::string group = FirstObjectId(admin, "group", std::string("GroupID='") + name + "'");
        Execute(admin,
                {"insert into m_group_printer (GroupID, PrinterID, PrintOrder, DeleteFlag) values (" + group + ", " +
                     plotterA + ", 1, 0)",
                 "insert into m_group_printer (GroupID, PrinterID, PrintOrder, DeleteFlag) values (" + group + ", " +
                     plotterB + ", 2, 0)",
                 "insert into m_print_sizeOption_group (GroupID, GroupName, PaperSize, PrintDirect, SizeValue, "
                 "DeleteFlag) values (" +
                     group + ", 'SCALE_PERCENT', 'A1', 0, '71', 0)",
                 "insert into m_print_sizeOption_group (GroupID, GroupName, PaperSize, PrintDirect, SizeValue, "
                 "DeleteFlag) values (" +
                     group + ", 'STAMP', 'A3', 1, 'STAMP1', 0)",
                 "insert into m_printer_afterProc_group (GroupID, PrinterID, Printer_afterProcID, AfterProcGroupName, "
                 "PrintDirect, DeleteFlag) values (" +
                     group + ", " + plotterA + ", 102, 'STAPLE', 1, 0)",
                 "insert into m_printer_afterProc_group (GroupID, PrinterID, Printer_afterProcID, AfterProcGroupName, "
                 "PrintDirect, PaperSize, DeleteFlag) values (" +
                     group + ", " + plotterB +
                     ", 602, 'OUTPUTTRAY', 1, "
                     "'A0', 0)"});
    }
}

// Each file holds only the word "drawing"; existing files with the same names are overwritten.
void MakeDrawings(const std::filesystem::path& folder, int drawings) {
    std::filesystem::create_directories(folder);
    for (int serial = 1; serial <= drawings; ++serial) std::ofstream(DrawingName(folder, serial)) << "drawing";
}

std::string PlotFile(const std::filesystem::path& folder, int drawings, int departments) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Plot>\n<PlotControl><PlotUser>admin</PlotUser>"
        "</PlotControl>\n<DrawingList>\n";
    // Each drawing gets its path, its serial number, a PlanNo of "ABC-" plus the serial, and a
    // layout field with that same value.
    for (int serial = 1; serial <= drawings; ++serial) {
        const std::string number = std::to_string(serial);
        xml += "<Drawing><FileName>" + DrawingName(folder, serial) + "</FileName><SerialNo>" + number +
               "</SerialNo><PlanNo>ABC-" + number + "</PlanNo><LayoutItems><Field Name=\"図番\" Value=\"ABC-" + number +
               "\"/></LayoutItems></Drawing>\n";
    }
    xml += "</DrawingList>\n<OriginalDepartment>";
    for (int d = 0; d < departments; ++d) xml += "<OutputControl Name=\"" + DepartmentNames()[d] + "\"/>";
    xml += "</OriginalDepartment>\n<DistributionList>\n";
    // Emits nothing for a department beyond the requested count. Otherwise it writes one
    // OutputControl for serials 1, 1+every, 1+2·every and so on; with 5 drawings and every=2, that
    // gives serials 1, 3 and 5.
    const auto department = [&](int d, const std::string& attributes, int every, const std::string& settings) {
        if (d >= departments) return;
        xml += "<DepartmentCode DeptName=\"" + DepartmentNames()[d] + "\"" + attributes + ">";
        for (int serial = 1; serial <= drawings; serial += every) {
            xml += "<OutputControl SerialNo=\"" + std::to_string(serial) + "\">" + settings + "</OutputControl>";
        }
        xml += "</DepartmentCode>\n";
    };
    // First department: every drawing gets a copies and margin override.
    department(0, "", 1, "<BasicInformation Copies=\"3\" Margin=\"10\"/>");
    // Second department: every second drawing gets a size percentage, a turn change and a printer
    // function setting.
    department(1, "", 2,
               "<PaperSize><Percent Size=\"A1\" Value=\"70\"/><TurnChange Size=\"A3\" Turn=\"RIGHT\"/></PaperSize>"
               "<PrinterFunction PrinterNo=\"1\"><Function Type=\"パンチ\" Check=\"0\"/></PrinterFunction>");
    // Third department: the cover-sheet and job-unit settings sit on the department element
    // itself, and every drawing gets a copies override.
    department(2, " PrintSouhu=\"SOUHU1\" PrintJobUnit=\"1\"", 1, "<BasicInformation Copies=\"2\"/>");
    return xml + "</DistributionList>\n</Plot>\n";
}

}  // namespace plotmodel_bench
