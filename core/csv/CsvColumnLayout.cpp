/*
 * Turns the header row of a CSV plot list into a CsvColumnLayout. readColumnLayout feeds each cell
 * of row 0, left to right, to a HeaderWalk. The walk files the cell as the file-name column, a
 * plot-wide column, a document-server column or a department column, and stops at the first error
 * it logs. Department columns are grouped by name through an index kept beside the department
 * list, so the server check runs once per name.
 */
#include "csv/CsvColumnLayout.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "plotmodel/PlotFileReport.h"
#include "csv/CsvTable.h"

namespace jobcore_csv {

using plotmodel::kLevelError;
using plotmodel::kLevelWarning;

namespace {

// Position i here is PlotValue i, so the index found in take() stores straight into plotColumns;
// the two orders must stay alike.
constexpr std::array<std::string_view, kPlotValueCount> kPlotHeaders = {"出図者", "出図部署", "出図種別",
                                                                         "出図予定時刻", "配布パターン"};

// The column field of DocumentServerColumns that a header names, or null.
long* documentServerColumn(DocumentServerColumns& columns, std::string_view header) {
    if (header == "DeploymentId") return &columns.deploymentId;
    if (header == "EntryId") return &columns.entryId;
    if (header == "FolderId") return &columns.folderId;
    if (header == "DocumentNo") return &columns.documentNo;
    if (header == "PortraitType") return &columns.portraitType;
    return nullptr;
}

class HeaderWalk {
public:
    HeaderWalk(const DepartmentCheck& isKnownDepartment, const plotmodel::PlotFileReport& log)
        : m_isKnownDepartment(isKnownDepartment), m_log(log) {}

    // False after a stopping error.
    bool take(std::string_view header, long column) {
        // The colon test comes first, so any header with a colon is a department column, even one
        // that starts with a plot-wide name. The split is at the first colon: "A:B:C" gives
        // department A and attribute "B:C".
        if (const std::size_t colon = header.find(':'); colon != std::string_view::npos) {
            return takeDepartmentColumn(header.substr(0, colon), header.substr(colon + 1), column);
        }
        if (header == "ファイル名") {
            // A second file-name header stops the walk, while a repeated plot-wide or
            // document-server header just overwrites the earlier column.
            if (m_layout.fileNameColumn >= 0) {
                m_log.Log(kLevelError, "「ファイル名」が2回以上定義されています。");
                return false;
            }
            m_layout.fileNameColumn = column;
            return true;
        }
        const auto* const plot = std::find(kPlotHeaders.begin(), kPlotHeaders.end(), header);
        if (plot != kPlotHeaders.end()) {
            m_layout.plotColumns[static_cast<std::size_t>(plot - kPlotHeaders.begin())] = column;
        } else if (long* documentServer = documentServerColumn(m_layout.documentServer, header)) {
            *documentServer = column;
        }
        return true;
    }

    // Moves the layout out; call it once, after the last take().
    CsvColumnLayout&& result() { return std::move(m_layout); }

private:
    bool takeDepartmentColumn(std::string_view name, std::string_view attribute, long column) {
        // A header like ":x" has no department and stays an ordinary column.
        if (name.empty()) return true;
        const std::string text(name);
        DepartmentColumns* department = findDepartment(text);
        if (department == nullptr) {
            // The server is asked only when a name is first met; later columns of the same
            // department find it through the index. Exceptions of the check pass through the walk.
            if (!m_isKnownDepartment(text)) {
                m_log.Log(kLevelError,
                          "%ld 列目 : 部署名として定義されている値 \"%s\" "
                          "は存在しないか削除されているか、全角/半角・大文字/小文字があっていない部署です。",
                          column, text.c_str());
                return false;
            }
            // Indices rather than pointers are kept because emplace_back may move the vector's
            // elements; the pointer taken here is used only within this call.
            m_departmentIndex.emplace(text, m_layout.departments.size());
            department = &m_layout.departments.emplace_back(DepartmentColumns{text, {}, -1, -1});
        }
        AttributeClassification classified = classifyAttribute(attribute, column);
        if (!classified.misfit.empty()) {
            // The column is left out; the rest of the list converts as usual.
            m_log.Log(kLevelWarning, "%ld 列目 : 見出し \"%s:%s\" の列は使用しません。%s", column,
                      department->name.c_str(), std::string(attribute).c_str(), classified.misfit.c_str());
        }
        if (!classified.column) return true;
        switch (classified.column->kind) {
            case AttributeKind::CoverSheet: department->coverSheetColumn = column; break;
            case AttributeKind::PrintUnit: department->printUnitColumn = column; break;
            default: department->attributes.push_back(*classified.column);
        }
        return true;
    }

    DepartmentColumns* findDepartment(const std::string& name) {
        const auto found = m_departmentIndex.find(name);
        return found == m_departmentIndex.end() ? nullptr : &m_layout.departments[found->second];
    }

    const DepartmentCheck& m_isKnownDepartment;
    const plotmodel::PlotFileReport& m_log;
    CsvColumnLayout m_layout;
    std::unordered_map<std::string, std::size_t> m_departmentIndex;  // name -> position in departments
};

}  // namespace

std::optional<CsvColumnLayout> readColumnLayout(const CsvTable& table, const DepartmentCheck& isKnownDepartment,
                                                const plotmodel::PlotFileReport& log) {
    HeaderWalk walk(isKnownDepartment, log);
    for (long column = 0; column < table.columnCount(); ++column) {
        if (!walk.take(table.field(0, column), column)) return std::nullopt;
    }
    return walk.result();
}

}  // namespace jobcore_csv
