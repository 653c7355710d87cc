#pragma once
// A department's output settings from the server's master data, as one OutputControl:
//   1. Name (GroupID), t_group_ObjectID, PrintSouhu, PrintDirection, PrintJobUnit
//   2. BasicInformation from CopyNum, WhiteSpaceL, WhiteSpaceR, OffsetX, OffsetY
//   3. StampInformation from the STAMP rows
//   4. PaperSize: the six sizes from the SCALE_/ROTATE rows, then the ten free sizes
//   5. Printer01/02 and Printer01ID/02ID; PrinterFunction and PrinterFunction2 of each
//      printer the department has, without the functions the printer does not offer
//   6. DeptNo
// A part that cannot be read is written at level 2 and left at its defaults; the
// department is kept.

#include <memory>
#include <optional>

#include "dav/GfxNode.h"
#include "jobcore/CGfxNodeExForOutputControl.h"
#include "jobcore/PlotInstructionRecords.h"

namespace plotmodel {

class MasterData;
class PlotFileReport;

class DepartmentSettingsReader {
public:
    DepartmentSettingsReader(MasterData& masterData, const PlotFileReport& report)
        : m_masterData(masterData), m_report(report) {}

    // `record` is a row of table "group".
    std::unique_ptr<CGfxNodeExForOutputControl> CreateOutputControlFromRecord_(const GfxNode& record, long long deptNo);

private:
    STAMP_INFORMATION ReadStamps_(const std::string& groupKey, const std::string& name);
    PAPER_SIZE_INFORMATION ReadPaperSizes_(const std::string& groupKey, const std::string& name);
    // Read once for every department; a failure is written once.
    const FREESIZE_INFORMATION& FreeSizes_();
    void SetPrinter_(CGfxNodeExForOutputControl& control, const std::string& groupKey, int printOrder,
                     const std::string& name);

    MasterData& m_masterData;
    const PlotFileReport& m_report;
    std::optional<FREESIZE_INFORMATION> m_freeSizes;
};

}  // namespace plotmodel
