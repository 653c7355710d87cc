// The run-wide settings of a plot command file: PlotUser, PlotDepartment, PlotKind and
// DistributionPattern.

#include <algorithm>
#include <memory>
#include <vector>

#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/CRequest.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotTextRules.h"
#include "protocol/RecordAnswers.h"
#include "protocol/SqlLiteral.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

// Logs an error and returns 0 only when the plot control is missing; otherwise it returns 1. Of
// the four texts, absent or empty ones are skipped.
int CGfxNodeExForPlotFile::CheckPlotControl_() {
    if (m_plotControl == nullptr) {
        PlotFileReport(m_plotLogger).Log(plotmodel::kLevelError, "%s", msg::kNoPlotControl);
        return 0;
    }
    for (const char* name : {"PlotUser", "PlotDepartment", "PlotKind", "DistributionPattern"}) {
        const GfxNode* element = m_plotControl->getChild(name);
        if (element == nullptr || element->getText().empty()) continue;
        // Only forbidden characters are checked here, not what the text says.
        if (CCodeFilter::validate(element->getText()) == 0) {
            PlotFileReport::Raise(msg::kPlotControlForbidden, name, element->getText().c_str());
        }
    }
    return 1;
}

bool CGfxNodeExForPlotFile::IsExistPrintTypeID(CRequest& request, const std::string& name) {
    auto holder = std::make_unique<GfxNodeEx>(GfxNode::kElement, std::string());
    // The name is quoted by quoteSqlText before it is joined into the query text.
    holder->spawn("SqlList")->spawn("Sql")->setAttr(
        "value", "select PrintTypeID from t_printtype where DeleteFlag = 0 and PrintTypeID = " +
                     jobcore_protocol::quoteSqlText(name));
    const std::unique_ptr<GfxNodeEx> answer = request.execsql(std::move(holder));
    if (!answer) return false;
    // The database compares without regard to case; a kind is named exactly.
    const std::vector<GfxNode*> rows = jobcore_protocol::recordRows(*answer);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const GfxNode* row) { return row->getAttrOr("PrintTypeID") == name; });
}

int CGfxNodeExForPlotFile::CheckPlotKind_() {
    GfxNode* kind = m_plotControl->getChild("PlotKind");
    // A missing or empty PlotKind passes. "&amp;" is read as "&" before the lookup.
    if (kind == nullptr) return 1;
    const std::string name = plotmodel::ReplaceAmpInText(*kind);
    if (name.empty() || IsExistPrintTypeID(*m_request, name)) return 1;
    PlotFileReport(m_plotLogger).Log(plotmodel::kLevelError, msg::kUnknownPlotKind, name.c_str());
    return 0;
}

void CGfxNodeExForPlotFile::CheckPlotDepartment_() {
    GfxNode* department = m_plotControl->getChild("PlotDepartment");
    if (department == nullptr) return;
    const std::string name = plotmodel::ReplaceAmpInText(*department);
    // Only forbidden characters are checked, after the "&amp;" replacement; there is no result to
    // return.
    if (CCodeFilter::validate(name) == 0) PlotFileReport::Raise(msg::kPlotDepartmentForbidden, name.c_str());
}
