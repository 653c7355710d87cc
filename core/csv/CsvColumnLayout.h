#pragma once
// What the header row of a CSV plot list makes of each column.
//
// Walking the header from column 0:
// - "<department>:<attribute>" (any header with a colon) is a department column. A
//   department met for the first time must be known to the server, else the walk
//   stops; its attribute is classified by DepartmentAttributeKinds (an unknown name
//   leaves an ordinary column, qualifiers that do not fit drop the column with a
//   warning).
// - "ファイル名" is the drawing's path and may stand only once.
// - The plot-wide headers (出図者 ...) and the document-server headers (DeploymentId
//   ...) record their column; anything else is an ordinary column, which only the
//   layout items carry.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "csv/DepartmentAttributeKinds.h"
#include "csv/DocumentServerColumns.h"

namespace plotmodel {
class PlotFileReport;
}

namespace jobcore_csv {

class CsvTable;

// The plot-wide values, read from data row 1, in the order of their position numbers.
enum class PlotValue : int { User = 0, Department = 1, Kind = 2, Time = 3, DistributionPattern = 4 };
inline constexpr int kPlotValueCount = 5;

struct DepartmentColumns {
    std::string name;
    std::vector<AttributeColumn> attributes;  // in header order, department-wide ones excluded
    long coverSheetColumn = -1;               // 送付票
    long printUnitColumn = -1;                // 部署セット印刷単位
};

struct CsvColumnLayout {
    long fileNameColumn = -1;
    std::array<long, kPlotValueCount> plotColumns{-1, -1, -1, -1, -1};
    DocumentServerColumns documentServer;
    std::vector<DepartmentColumns> departments;  // in the order first met

    long plotColumn(PlotValue value) const { return plotColumns[static_cast<std::size_t>(value)]; }
};

// Whether the server knows a department name; may throw the request's exceptions.
using DepartmentCheck = std::function<bool(const std::string& name)>;

// The layout, or nullopt after a stopping error has been logged (an unknown
// department, "ファイル名" twice).
std::optional<CsvColumnLayout> readColumnLayout(const CsvTable& table, const DepartmentCheck& isKnownDepartment,
                                                const plotmodel::PlotFileReport& log);

}  // namespace jobcore_csv
