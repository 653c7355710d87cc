#pragma once
// Writing the plot command file of a loaded CSV plot list.
//
// The document goes to the file piece by piece (GfxXmlStreamWriter), so a list of
// any length needs memory for one drawing at a time:
//
//   <Plot>
//     <DrawingList MaxSerialNo="data rows">   1. one Drawing per usable row: FileName
//                                                (with its document-server attributes),
//                                                SerialNo = row - 1, LayoutItems.
//                                                A row whose identifiers are incomplete,
//                                                whose file is missing or whose
//                                                extension is not accepted is left out
//                                                (its serial number stays unused).
//     <PlotControl>                           2. the plot-wide values of row 1; the plot
//                                                kind must exist on the server and the
//                                                department be free of forbidden
//                                                characters, else the conversion stops.
//     <OriginalDepartment MaxDeptNo="n">      3. the departments of the header, in order
//     <DistributionList>                      4. per department a DepartmentCode (cover
//       <DepartmentCode DeptName ...>            sheet and print unit from row 1) with one
//         <OutputControl FileName SerialNo>      OutputControl per usable row carrying the
//                                                department's cells; a bad cell excludes
//                                                the drawing for that department
//                                                (Copies="0" Deleted="TRUE"), a bad cover
//                                                sheet the whole department.
// Departments (3 and 4) are written only when the header names at least one.

#include <string>
#include <vector>

#include "csv/CsvColumnLayout.h"

class CRequest;
class GfxNode;
class GfxXmlStreamWriter;

namespace plotmodel {
class PlotFileReport;
}

namespace jobcore_csv {

class CsvTable;

struct CsvConversionContext {
    const CsvTable& table;
    const CsvColumnLayout& layout;
    const std::vector<std::string>& extensions;  // accepted, as plotmodel::ExtensionList gives them
    CRequest* request;  // null: the plot kind is not checked
    bool showForm;      // the data form name is "SHOW"
    const plotmodel::PlotFileReport& log;
};

class CsvPlotDocument {
public:
    explicit CsvPlotDocument(const CsvConversionContext& context);

    // Writes the document into out (its caller finishes it). False after a stopping
    // error has been logged; write failures and the server's exceptions pass through.
    bool write(GfxXmlStreamWriter& out);
    bool hasQuillonData() const { return m_hasQuillonData; }

private:
    void WriteDrawingList_(GfxXmlStreamWriter& out);
    bool IsUsableRow_(long row, const RowIdentity& identity);
    void WriteDrawing_(GfxXmlStreamWriter& out, long row, const RowIdentity& identity);
    bool WritePlotControl_(GfxXmlStreamWriter& out);
    void WriteOriginalDepartment_(GfxXmlStreamWriter& out);
    void WriteDistributionList_(GfxXmlStreamWriter& out);
    void WriteDepartmentCode_(GfxXmlStreamWriter& out, const DepartmentColumns& department);

    const CsvConversionContext& m_context;
    std::vector<bool> m_usableRows;  // by row; written to the drawing list
    bool m_hasQuillonData = false;
};

}  // namespace jobcore_csv
