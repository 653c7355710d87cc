/*
 * Streams the plot command document of a CSV plot list, taking the table, its column layout and
 * its checks from one CsvConversionContext. write() emits the sections in a fixed order. The
 * drawing list decides which data rows are usable and records that per row. The distribution list
 * later reads that record, so every department lists just the drawings the drawing list kept,
 * under the same serial numbers. Department-wide values come from row 1, once per department.
 */
#include "csv/CsvPlotDocument.h"

#include <filesystem>
#include <optional>
#include <string>

#include "plotmodel/PlotFileReport.h"
#include "csv/CsvTable.h"
#include "csv/DepartmentCellValues.h"
#include "csv/LayoutFields.h"
#include "dav/GfxNode.h"
#include "dav/GfxXmlStream.h"
#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "plotmodel/PlotTextRules.h"

namespace jobcore_csv {

using plotmodel::kLevelDropped;
using plotmodel::kLevelError;

namespace {

// Row 0 is the header, so data starts at 1 and the serial number of a row is row - 1.
constexpr long kFirstDataRow = 1;

// Element names of the plot-wide values, by PlotValue.
constexpr std::array<const char*, kPlotValueCount> kPlotElements = {"PlotUser", "PlotDepartment", "PlotKind",
                                                                    "PlotTime", "DistributionPattern"};

bool isRegularFile(std::string_view path) {
    // The error_code overload turns a failing file-system query into false instead of an
    // exception.
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
}

void setAttributes(GfxNode& node, const std::vector<GfxNode::Attribute>& attributes) {
    for (const auto& [name, value] : attributes) node.setAttr(name, value);
}

// The department-wide values of a department, from row 1.
struct DepartmentSettings {
    std::optional<std::string> coverSheet;  // PrintSouhu
    std::optional<std::string> printUnit;   // PrintJobUnit
    bool excluded = false;                  // the cover sheet holds forbidden characters
};

DepartmentSettings departmentSettings(const CsvTable& table, const DepartmentColumns& department) {
    DepartmentSettings settings;
    if (department.coverSheetColumn >= 0) {
        std::string coverSheet(table.field(kFirstDataRow, department.coverSheetColumn));
        // Any result other than 1 from the filter marks the whole department excluded rather than
        // dropping just the cover sheet.
        if (CCodeFilter::validate(coverSheet) == 1) {
            settings.coverSheet = std::move(coverSheet);
        } else {
            settings.excluded = true;
        }
    }
    if (department.printUnitColumn >= 0) {
        const std::string_view unit = table.field(kFirstDataRow, department.printUnitColumn);
        // Only these two texts are accepted: the first gives "0", the second "1". Any other value,
        // empty included, leaves printUnit unset, which logDepartmentSettings reports.
        if (unit == "ファイル単位" || unit == "部署セット単位") settings.printUnit.emplace(unit == "ファイル単位" ? "0" : "1");
    }
    return settings;
}

// The messages of the department-wide values; written after the department's cells.
void logDepartmentSettings(const CsvTable& table, const DepartmentColumns& department,
                           const DepartmentSettings& settings, const plotmodel::PlotFileReport& log) {
    if (settings.excluded) {
        log.Log(kLevelDropped,
                "1 行目 %ld 列目 : 送付票として定義されている値 \"%s\" "
                "は禁則文字を含んでいます。この部署を出図対象から除外します",
                department.coverSheetColumn,
                std::string(table.field(kFirstDataRow, department.coverSheetColumn)).c_str());
    }
    if (department.printUnitColumn >= 0 && !settings.printUnit) {
        log.Log(kLevelDropped,
                "1 行目 %ld 列目 : 部署セット印刷単位には\"ファイル単位\" or \"部署セット単位\" しか設定できません。 "
                "\"%s\" は不正です。",
                department.printUnitColumn,
                std::string(table.field(kFirstDataRow, department.printUnitColumn)).c_str());
    }
}

}  // namespace

// One flag per table row, header included, so a row number indexes it directly; all start false
// until the drawing list marks them.
CsvPlotDocument::CsvPlotDocument(const CsvConversionContext& context)
    : m_context(context), m_usableRows(static_cast<std::size_t>(context.table.rowCount()), false) {}

bool CsvPlotDocument::write(GfxXmlStreamWriter& out) {
    out.startElement(GfxNode(GfxNode::kElement, "Plot"));
    // The drawing list must come first: it fills m_usableRows and m_hasQuillonData, which the
    // department sections and the caller read.
    WriteDrawingList_(out);
    // A stop here leaves the opened Plot and the complete drawing list in out; the caller learns
    // of it only through false.
    if (!WritePlotControl_(out)) return false;
    if (!m_context.layout.departments.empty()) {
        WriteOriginalDepartment_(out);
        WriteDistributionList_(out);
    }
    out.endElement();
    return true;
}

// ---- 1. drawing list ----

void CsvPlotDocument::WriteDrawingList_(GfxXmlStreamWriter& out) {
    const CsvTable& table = m_context.table;
    GfxNode list(GfxNode::kElement, "DrawingList");
    // Counts data rows, not usable ones: a header and four data rows give 4 even when rows are
    // dropped.
    list.setAttr("MaxSerialNo", table.rowCount() - kFirstDataRow);
    out.startElement(list);
    for (long row = kFirstDataRow; row < table.rowCount(); ++row) {
        const RowIdentity identity =
            identifyRow(table, row, m_context.layout.documentServer, m_context.showForm);
        if (!IsUsableRow_(row, identity)) continue;
        WriteDrawing_(out, row, identity);
        // Marked only after the drawing was written, so a department never names a drawing absent
        // from the list.
        m_usableRows[static_cast<std::size_t>(row)] = true;
    }
    out.endElement();
}

bool CsvPlotDocument::IsUsableRow_(long row, const RowIdentity& identity) {
    const plotmodel::PlotFileReport& log = m_context.log;
    switch (identity.problem) {
        case RowIdentity::Problem::Incomplete:
            log.Log(kLevelDropped,
                    "%ld 行目 : ファイルに対して QUILLON のドキュメント情報が完全にそろっていません。出図の対象から除外します。",
                    row);
            return false;
        case RowIdentity::Problem::PortraitTypeOnPlainFile:
            log.Log(kLevelDropped,
                    "%ld 行目 / %ld 列目 : PortraitType は QUILLON データにのみ設定できます。出図の対象から除外します。",
                    row, m_context.layout.documentServer.portraitType);
            return false;
        case RowIdentity::Problem::None: break;
    }
    // Set before the file checks, so a document-server row later dropped for its extension still
    // counts.
    if (identity.isQuillon) m_hasQuillonData = true;
    const std::string_view fileName = m_context.table.field(row, m_context.layout.fileNameColumn);
    // Only rows that are not document-server data are looked up on the local disk.
    if (!identity.isQuillon && !isRegularFile(fileName)) {
        log.Log(kLevelDropped, "%ld 行目 : ファイル名 \"%s\" は存在しません。出図対象から除外します。", row,
                std::string(fileName).c_str());
        return false;
    }
    if (!identity.hasPortraitType && !plotmodel::HasExtensionIn(fileName, m_context.extensions)) {
        log.Log(kLevelDropped,
                "%ld 行目 : ファイル名 \"%s\" は、出図の対象外の拡張子を持っています。出図対象から除外します。", row,
                std::string(fileName).c_str());
        return false;
    }
    return true;
}

void CsvPlotDocument::WriteDrawing_(GfxXmlStreamWriter& out, long row, const RowIdentity& identity) {
    const CsvTable& table = m_context.table;
    out.startElement(GfxNode(GfxNode::kElement, "Drawing"));
    GfxNode fileName(GfxNode::kElement, "FileName");
    fileName.setText(std::string(table.field(row, m_context.layout.fileNameColumn)));
    setAttributes(fileName, identity.attributes);
    out.writeElement(fileName);
    GfxNode serialNo(GfxNode::kElement, "SerialNo");
    // Row 1 gives serial 0, row 4 serial 3; the distribution list uses the same formula.
    serialNo.setText(std::to_string(row - 1));
    out.writeElement(serialNo);

    // One Field node serves every column: a row may be very wide.
    out.startElement(GfxNode(GfxNode::kElement, "LayoutItems"));
    // Every column, the file-name and department columns included, becomes a layout item. Name and
    // Value are overwritten on each pass before the node is written.
    GfxNode field(GfxNode::kElement, "Field");
    for (long column = 0; column < table.columnCount(); ++column) {
        field.setAttr("Name", layoutFieldName(column));
        field.setAttr("Value", layoutFieldValue(table.field(row, column), row, column, m_context.log));
        out.writeElement(field);
    }
    out.endElement();
    out.endElement();
}

// ---- 2. plot control ----

bool CsvPlotDocument::WritePlotControl_(GfxXmlStreamWriter& out) {
    const CsvTable& table = m_context.table;
    const plotmodel::PlotFileReport& log = m_context.log;
    GfxNode control(GfxNode::kElement, "PlotControl");
    // With only a header row, PlotControl is still written, empty.
    const bool hasDataRow = table.rowCount() > kFirstDataRow;
    for (int value = 0; value < kPlotValueCount && hasDataRow; ++value) {
        const long column = m_context.layout.plotColumns[static_cast<std::size_t>(value)];
        // Missing columns and empty cells add no child, so the kind and department checks below
        // then do not run.
        if (column < 0 || table.field(kFirstDataRow, column).empty()) continue;
        control.spawn(kPlotElements[static_cast<std::size_t>(value)], std::string(table.field(kFirstDataRow, column)));
    }
    // The column printed is the value's position among the plot-wide values.
    const GfxNode* kind = control.getChild("PlotKind");
    // Checked only when a request is at hand; with a null request any kind passes.
    if (kind != nullptr && m_context.request != nullptr &&
        !CGfxNodeExForPlotFile::IsExistPrintTypeID(*m_context.request, kind->getText())) {
        log.Log(kLevelError,
                "1 行目 : %ld 列目 : \"%s\" "
                "は、存在しないか削除されているか、全角/半角・大文字/小文字があっていない出図種別名です。",
                static_cast<long>(PlotValue::Kind), kind->getText().c_str());
        return false;
    }
    if (const GfxNode* department = control.getChild("PlotDepartment");
        department != nullptr && CCodeFilter::validate(department->getText()) != 1) {
        log.Log(kLevelError,
                "1 行目 : %ld 列目 : 出図部署 \"%s\" には、禁則文字が含まれています。この出図ファイルは不正です。",
                static_cast<long>(PlotValue::Department), department->getText().c_str());
        return false;
    }
    out.writeElement(control);
    return true;
}

// ---- 3. original department ----

void CsvPlotDocument::WriteOriginalDepartment_(GfxXmlStreamWriter& out) {
    const auto& departments = m_context.layout.departments;
    GfxNode original(GfxNode::kElement, "OriginalDepartment");
    original.setAttr("MaxDeptNo", static_cast<long long>(departments.size()));
    out.startElement(original);
    // Department names are unique in the layout, so each OutputControl here names one department;
    // the one node is reused with its Name overwritten.
    GfxNode department(GfxNode::kElement, "OutputControl");
    for (const DepartmentColumns& columns : departments) {
        department.setAttr("Name", columns.name);
        out.writeElement(department);
    }
    out.endElement();
}

// ---- 4. distribution list ----

void CsvPlotDocument::WriteDistributionList_(GfxXmlStreamWriter& out) {
    out.startElement(GfxNode(GfxNode::kElement, "DistributionList"));
    for (const DepartmentColumns& department : m_context.layout.departments) WriteDepartmentCode_(out, department);
    out.endElement();
}

void CsvPlotDocument::WriteDepartmentCode_(GfxXmlStreamWriter& out, const DepartmentColumns& department) {
    const CsvTable& table = m_context.table;
    // Read once per department, before the cells, because every cell's exclusion starts from it.
    const DepartmentSettings settings = departmentSettings(table, department);
    GfxNode code(GfxNode::kElement, "DepartmentCode");
    code.setAttr("DeptName", department.name);
    if (settings.coverSheet) code.setAttr("PrintSouhu", *settings.coverSheet);
    if (settings.printUnit) code.setAttr("PrintJobUnit", *settings.printUnit);
    out.startElement(code);

    for (long row = kFirstDataRow; row < table.rowCount(); ++row) {
        // Rows dropped from the drawing list get no OutputControl here either.
        if (!m_usableRows[static_cast<std::size_t>(row)]) continue;
        GfxNode cell(GfxNode::kElement, "OutputControl");
        cell.setAttr("FileName", table.field(row, m_context.layout.fileNameColumn));
        cell.setAttr("SerialNo", row - 1);
        // Recomputed per department and row rather than stored, keeping memory to one row at a
        // time.
        setAttributes(cell, identifyRow(table, row, m_context.layout.documentServer, m_context.showForm).attributes);
        bool excluded = settings.excluded;
        for (const AttributeColumn& attribute : department.attributes) {
            // No early exit: every attribute cell is applied and may log, even after one has
            // already excluded the cell.
            if (!applyAttributeCell(attribute, table.field(row, attribute.column), row, cell, m_context.log)) {
                excluded = true;
            }
        }
        if (excluded) excludeCell(cell);
        out.writeElement(cell);
    }
    out.endElement();
    // Written after endElement, so the department-wide messages follow those of its cells in the
    // log.
    logDepartmentSettings(table, department, settings, m_context.log);
}

}  // namespace jobcore_csv
