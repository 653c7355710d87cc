// The departments a plot command file names (OriginalDepartment/OutputControl@Name):
// each must be a department the server knows by exactly that name (anything else
// raises), and each is then rebuilt from the master data, so that the original
// department holds the departments' real settings, numbered 0, 1, ... (MaxDeptNo the
// last number). A hand-over run may name no department at all.

#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/DIzizUtil.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/OutputControlFromRecord.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotTextRules.h"
#include "protocol/SqlLiteral.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

constexpr const char* kOutputControlTag = "<OutputControl>";

std::vector<GfxNode*> OutputControlsOf(const GfxNode& originalDepartment) {
    std::vector<GfxNode*> controls;
    for (int i = 0; i < originalDepartment.getChildSize(); ++i) {
        GfxNode* child = originalDepartment.getChild(i);
        if (child->getType() == GfxNode::kElement && child->getName() == "OutputControl") controls.push_back(child);
    }
    return controls;
}

}  // namespace

int CGfxNodeExForPlotFile::CompleteOriginalDepartment_(plotmodel::MasterData& masterData) {
    if (OutputControlsOf(*m_originalDepartment).empty() && m_executeNUX) {
        CreateDeptList_(masterData, {});
        return 1;
    }
    CreateDeptList_(masterData, CheckOriginalDepartment_(masterData));
    return 1;
}

std::vector<std::unique_ptr<GfxNode>> CGfxNodeExForPlotFile::CheckOriginalDepartment_(
    plotmodel::MasterData& masterData) {
    std::vector<std::unique_ptr<GfxNode>> records;
    for (GfxNode* control : OutputControlsOf(*m_originalDepartment)) {
        if (control->getAttr("Name") == nullptr) PlotFileReport::Raise(msg::kOutputControlNoName, kOutputControlTag);
        const std::string name = plotmodel::ReplaceAmpInAttr(*control, "Name");
        if (CCodeFilter::validate(name) == 0) {
            PlotFileReport::Raise(msg::kOutputControlNameForbidden, kOutputControlTag, name.c_str());
        }
        const GfxNode* record =
            masterData.First("group", "GroupID=" + jobcore_protocol::quoteSqlText(name) + " AND DeleteFlag=0");
        std::string known = record != nullptr ? record->getAttrOr("GroupID") : std::string();
        DIzizUtil::ReplaceAMPStr(known);
        // The database compares without regard to case; a department is named exactly.
        if (record == nullptr || known != name)
            PlotFileReport::Raise(msg::kUnknownDepartment, kOutputControlTag, name.c_str());
        records.push_back(record != nullptr ? record->duplicate(true) : nullptr);
    }
    if (records.empty()) PlotFileReport::Raise("%s", msg::kNoUsableDepartment);
    return records;
}

void CGfxNodeExForPlotFile::CreateDeptList_(plotmodel::MasterData& masterData,
                                            const std::vector<std::unique_ptr<GfxNode>>& records) {
    const PlotFileReport report(m_plotLogger);
    plotmodel::DepartmentSettingsReader reader(masterData, report);
    auto departments = std::make_unique<GfxNodeEx>(kElement, "OriginalDepartment");
    long long deptNo = -1;
    departments->setAttr("MaxDeptNo", deptNo);
    for (const auto& record : records) departments->add(reader.CreateOutputControlFromRecord_(*record, ++deptNo));
    departments->setAttr("MaxDeptNo", deptNo);

    GfxNode* plot = getChild("Plot");
    GfxNode* rebuilt = plot->insert(std::move(departments), m_originalDepartment);
    if (m_originalDepartment != nullptr) plot->del(m_originalDepartment);
    m_originalDepartment = rebuilt;
}
