// The conversion run: a parsed plot command file becomes the plot matrix.
//
//   1. "変換開始" at level 4.
//   2. The plot control's texts are checked (forbidden characters raise).
//   3. Departments: the file's OriginalDepartment is checked against the server and
//      rebuilt from the master data; without one the departments come from the
//      distribution pattern. A failure gives 0, except in a hand-over run, which goes
//      on as long as there is an OriginalDepartment.
//   4. PlotKind must be a plot kind of the server (level 1, 0); PlotDepartment is
//      checked for forbidden characters. "&amp;" is read as "&" in both.
//   5. The drawings are checked and completed (DrawingListCheck.cpp); a serial number
//      used twice gives 0.
//   6. The matrix: one column per department, one cell per drawing (refused at level 1
//      beyond the cell limit).
//   7. The file's DistributionList overrides the cells (DepartmentCodeOverrides.cpp).
//   8. "変換正常終了" at level 4, 1.
// All master data is read through one MasterData, so each question is asked once per
// conversion however many drawings and departments there are.

#include "jobcore/CGfxNodeExForPlotFile.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

int CGfxNodeExForPlotFile::ConvertToDistributionList() {
    const PlotFileReport report(m_plotLogger);
    report.Log(plotmodel::kLevelInfo, "%s", msg::kConvertStart);
    if (m_drawingList == nullptr || m_request == nullptr) {
        // Not parsed, or no server to check against: nothing can be converted.
        report.Log(plotmodel::kLevelError, "%s", m_drawingList == nullptr ? msg::kNoDrawingList : msg::kNoServer);
        return 0;
    }
    if (CheckPlotControl_() == 0) return 0;

    plotmodel::MasterData masterData(*m_request);
    const int departments = m_originalDepartment != nullptr ? CompleteOriginalDepartment_(masterData)
                                                            : MakeUpOriginalDepartment_(masterData);
    if ((departments == 0 && !m_executeNUX) || m_originalDepartment == nullptr) return 0;

    if (CheckPlotKind_() == 0) return 0;
    CheckPlotDepartment_();
    if (CheckDrawingList_(masterData) == 0 || BuildDistributionList_() == 0) return 0;
    ApplyDistributionListOverrides_();

    report.Log(plotmodel::kLevelInfo, "%s", msg::kConvertEnd);
    return 1;
}

int CGfxNodeExForPlotFile::BuildDistributionList_() {
    const long drawings = m_drawingList->getChildSize();
    const long departments = m_originalDepartment->getChildSize();
    if (drawings * departments > m_matrixCellLimit) {
        PlotFileReport(m_plotLogger)
            .Log(plotmodel::kLevelError, msg::kMatrixTooLarge, drawings, departments, drawings * departments,
                 m_matrixCellLimit);
        return 0;
    }
    m_distributionList = std::make_unique<CGfxNodeExForDistributionList>();
    m_distributionList->Initialize();
    for (int i = 0; i < m_originalDepartment->getChildSize(); ++i) {
        const GfxNode& department = *m_originalDepartment->getChild(i);
        if (department.getType() == kElement) m_distributionList->AddDepartment(department, *m_drawingList);
    }
    return 1;
}
