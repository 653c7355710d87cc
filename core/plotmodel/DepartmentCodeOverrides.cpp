// The overrides of a plot command file's DistributionList, applied to the matrix once
// it is built. For every DepartmentCode, in order:
//   1. DeptName, PrintSouhu and PrintJobUnit are checked (forbidden characters raise); a
//      PrintJobUnit other than "0"/"1" excludes the department: every cell of its
//      column gets Copies 0 (level 1).
//   2. A missing PrintJobUnit is taken from the department's output control; with
//      job unit "1" the first cell's Copies is given to every cell.
//   3. The matrix column with the same DeptName gets the department's attributes
//      (PrintSouhu "NOT_USE" clears the cover sheet, an empty one is no override);
//      the column's identity (DeptNo, DeptName, t_group_ObjectID) and printers stay.
//   4. Each cell, found by SerialNo, has its BasicInformation, StampInformation,
//      PaperSize, PrinterFunction and PrinterFunction2 overridden; an override that
//      fails its check or has nothing to change is written at level 2 and left out.

#include <string>
#include <unordered_map>

#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/DIzizUtil.h"
#include "plotmodel/OverrideApply.h"
#include "plotmodel/OverrideChecks.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

bool IsElement(const GfxNode& node, std::string_view name) {
    return node.getType() == GfxNode::kElement && node.getName() == name;
}

// Checks DeptName, PrintSouhu and PrintJobUnit of a department code; false when its
// job unit excludes it.
bool CheckLegalDepartmentCode_(const GfxNode& code, const PlotFileReport& report) {
    const char* tag = code.getName().c_str();
    const std::pair<const char*, const char*> texts[] = {{"DeptName", msg::kDeptNameForbidden},
                                                         {"PrintSouhu", msg::kPrintSouhuForbidden},
                                                         {"PrintJobUnit", msg::kPrintJobUnitForbidden}};
    for (const auto& [attribute, message] : texts) {
        const std::string* value = code.getAttr(attribute);
        if (value != nullptr && CCodeFilter::validate(*value) == 0) PlotFileReport::Raise(message, tag, value->c_str());
    }
    const std::string jobUnit = code.getAttrOr("PrintJobUnit");
    if (!jobUnit.empty() && jobUnit != "0" && jobUnit != "1") {
        report.Log(plotmodel::kLevelError, msg::kPrintJobUnitInvalid, tag, jobUnit.c_str());
        return false;
    }
    return true;
}

// "NOT_USE" (any case) means no cover sheet; an empty value means no override.
void ApplyCoverSheetRule(GfxNode& code) {
    const std::string* coverSheet = code.getAttr("PrintSouhu");
    if (coverSheet == nullptr) return;
    if (plotmodel::EqualsIgnoreCase(*coverSheet, "NOT_USE")) {
        code.setAttr("PrintSouhu", "");
    } else if (coverSheet->empty()) {
        code.removeAttr("PrintSouhu");
    }
}

void ExcludeDepartment(GfxNode& department) {
    for (int i = 0; i < department.getChildSize(); ++i) {
        plotmodel::EnsureChild(*department.getChild(i), "BasicInformation").setAttr("Copies", "0");
    }
}

GfxNode* FindMatrixDepartment(const GfxNode& matrix, const GfxNode& code, const std::string& deptName) {
    for (int i = 0; i < matrix.getChildSize(); ++i) {
        GfxNode* department = matrix.getChild(i);
        if (department->getName() == code.getName() && department->getAttrOr("DeptName") == deptName) return department;
    }
    return nullptr;
}

using CheckOverride = bool (*)(const GfxNode&, const PlotFileReport&);
using ApplyOverride = bool (*)(GfxNode&, const GfxNode&);

struct OverrideKind {
    std::string_view element;
    CheckOverride check;
    ApplyOverride apply;
    const char* failure;
};

constexpr OverrideKind kOverrideKinds[] = {
    {"BasicInformation", plotmodel::CheckBasicInformationOverride, plotmodel::OverwriteBasicInformation,
     msg::kOverwriteBasicFailed},
    {"StampInformation", plotmodel::CheckStampInformationOverride, plotmodel::OverwriteStampInformation,
     msg::kOverwriteStampFailed},
    {"PaperSize", plotmodel::CheckPaperSizeOverride, plotmodel::OverwritePaperSize, msg::kOverwritePaperSizeFailed},
    {"PrinterFunction", plotmodel::CheckPrinterFunctionOverride, plotmodel::OverwritePrinterFunction,
     msg::kOverwritePrinterFunctionFailed},
    {"PrinterFunction2", plotmodel::CheckPrinterFunction2Override, plotmodel::OverwritePrinterFunction2,
     msg::kOverwritePrinterFunction2Failed},
};

void OverrideCell(GfxNode& target, const GfxNode& source, const PlotFileReport& report) {
    for (const OverrideKind& kind : kOverrideKinds) {
        for (int i = 0; i < source.getChildSize(); ++i) {
            const GfxNode& element = *source.getChild(i);
            if (!IsElement(element, kind.element)) continue;
            if (!kind.check(element, report) || !kind.apply(target, element))
                report.Log(plotmodel::kLevelDropped, "%s", kind.failure);
        }
    }
}

void OverWriteDepartmentCode_(GfxNode& department, const GfxNode& code, const PlotFileReport& report) {
    plotmodel::OverWriteAttr_(
        department, code,
        {"DeptNo", "DeptName", "t_group_ObjectID", "Printer01", "Printer02", "Printer01ID", "Printer02ID"});
    std::unordered_map<std::string, GfxNode*> cellsBySerialNo;
    for (int i = department.getChildSize() - 1; i >= 0; --i) {
        GfxNode* cell = department.getChild(i);
        cellsBySerialNo[cell->getAttrOr("SerialNo")] = cell;
    }
    for (int i = 0; i < code.getChildSize(); ++i) {
        const GfxNode& cell = *code.getChild(i);
        const std::string serialNo = cell.getAttrOr("SerialNo");
        if (CCodeFilter::validate(serialNo) == 0) {
            PlotFileReport::Raise(msg::kSerialNoAttrForbidden, cell.getName().c_str(), serialNo.c_str());
        }
        const auto target = cellsBySerialNo.find(serialNo);
        if (target == cellsBySerialNo.end()) {
            report.Log(plotmodel::kLevelDropped, msg::kOverrideDrawingMissing, cell.getName().c_str(),
                       serialNo.c_str());
            continue;
        }
        OverrideCell(*target->second, cell, report);
    }
}

}  // namespace

void CGfxNodeExForPlotFile::CheckPrintJobUnitAndCopies(GfxNode& departmentCode) const {
    if (departmentCode.getAttrOr("PrintJobUnit").empty()) {
        std::string deptName = departmentCode.getAttrOr("DeptName");
        DIzizUtil::ReplaceAMPStr(deptName);
        std::string jobUnit = "0";
        for (int i = 0; m_originalDepartment != nullptr && i < m_originalDepartment->getChildSize(); ++i) {
            const GfxNode& control = *m_originalDepartment->getChild(i);
            std::string name = control.getAttrOr("Name");
            if (DIzizUtil::ReplaceAMPStr(name) == deptName) {
                jobUnit = control.getAttrOr("PrintJobUnit", "0");
                break;
            }
        }
        departmentCode.setAttr("PrintJobUnit", jobUnit);
    }
    if (departmentCode.getAttrOr("PrintJobUnit") != "1" || departmentCode.getChildSize() == 0) return;
    const GfxNode* firstBasic = departmentCode.getChild(0)->getChild("BasicInformation");
    const std::string copies = firstBasic != nullptr ? firstBasic->getAttrOr("Copies") : std::string();
    if (copies.empty()) return;
    for (int i = 0; i < departmentCode.getChildSize(); ++i) {
        plotmodel::EnsureChild(*departmentCode.getChild(i), "BasicInformation").setAttr("Copies", copies);
    }
}

void CGfxNodeExForPlotFile::ApplyDistributionListOverrides_() {
    if (m_distributionListElement == nullptr) return;
    const PlotFileReport report(m_plotLogger);
    for (int i = 0; i < m_distributionListElement->getChildSize(); ++i) {
        GfxNode& code = *m_distributionListElement->getChild(i);
        if (!IsElement(code, "DepartmentCode")) continue;
        const bool legal = CheckLegalDepartmentCode_(code, report);
        CheckPrintJobUnitAndCopies(code);
        const std::string deptName = plotmodel::ReplaceAmpInAttr(code, "DeptName");
        GfxNode* department = FindMatrixDepartment(*m_distributionList, code, deptName);
        if (department == nullptr) {
            report.Log(plotmodel::kLevelDropped, msg::kOverrideDepartmentMissing, code.getName().c_str(),
                       deptName.c_str());
            continue;
        }
        if (!legal) {
            ExcludeDepartment(*department);
            continue;
        }
        ApplyCoverSheetRule(code);
        OverWriteDepartmentCode_(*department, code, report);
    }
}
