/*
 * Turns one department row of table "group" and its related master-data rows into an
 * OutputControl. The entry method sets names and basic values from the row, then takes stamps,
 * paper sizes, free sizes and both printers from member helpers. Each helper logs at the dropped
 * level and falls back to default records when the group key is not a whole number or the
 * master-data call throws GfxException, so the department is still built. Free sizes are read
 * through m_freeSizes once per reader and shared by every department it builds. DeptNo is set
 * last.
 */
#include "plotmodel/OutputControlFromRecord.h"

#include <string>

#include "dav/GfxException.h"
#include "jobcore/DIzizUtil.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/MasterPrinterSettings.h"
#include "plotmodel/MasterSizeSettings.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "protocol/SqlLiteral.h"

namespace plotmodel {

namespace msg = messages;

namespace {

// Appended directly after "GroupID=" and the key, hence the leading " AND".
constexpr const char* kSizeGroups =
    " AND (GroupName='SCALE_PAPER' OR GroupName='SCALE_PERCENT' OR GroupName='ROTATE') AND DeleteFlag=0";

std::string ReplacedAttr(const GfxNode& record, std::string_view name) {
    std::string value = record.getAttrOr(name);
    DIzizUtil::ReplaceAMPStr(value);
    return value;
}

SYUTUZU_BASIC_INFORMATION BasicInformationOf(const GfxNode& record) {
    SYUTUZU_BASIC_INFORMATION info;
    info.copies = AttrToInt(record, "CopyNum");
    info.leftMargin = AttrToInt(record, "WhiteSpaceL");
    info.upperMargin = AttrToInt(record, "WhiteSpaceR");
    info.xOffset = AttrToInt(record, "OffsetX");
    info.yOffset = AttrToInt(record, "OffsetY");
    info.coverSheetFile = ReplacedAttr(record, "HaihuFile");
    // Derived from the replaced file name: any non-empty HaihuFile gives 1.
    info.hasCoverSheet = info.coverSheetFile.empty() ? 0 : 1;
    info.jobUnit = AttrToInt(record, "JobUnit");
    return info;
}

// Removes the Function elements of types the printer does not offer.
void RemoveUnofferedFunctions(GfxNode& printerFunction, const PrinterSettings& printer) {
    // Walking backwards keeps the indices of unvisited children valid when del(i) removes one.
    for (int i = printerFunction.getChildSize() - 1; i >= 0; --i) {
        const std::string type = printerFunction.getChild(i)->getAttrOr("Type");
        int index = IndexIn(PRINTER_FUNCTION_INFORMATION::kFunctionNames, type);
        if (index < 0) {
            const int fold = IndexIn(PRINTER_FUNCTION_INFORMATION::kPaperFoldNames, type);
            // Paper-fold types occupy the offered slots after the plain functions. For example,
            // fold index 0 maps to kFunctionCount. A type found in neither table gets -1 and is
            // kept.
            index = fold < 0 ? fold : fold + static_cast<int>(PRINTER_FUNCTION_INFORMATION::kFunctionCount);
        }
        if (index >= 0 && !printer.offered[static_cast<std::size_t>(index)]) printerFunction.del(i);
    }
}

}  // namespace

std::unique_ptr<CGfxNodeExForOutputControl> DepartmentSettingsReader::CreateOutputControlFromRecord_(
    const GfxNode& record, long long deptNo) {
    auto control = std::make_unique<CGfxNodeExForOutputControl>();
    control->Initialize();
    const std::string name = ReplacedAttr(record, "GroupID");
    const std::string groupKey = record.getAttrOr("ObjectID");
    control->SetDeptName(name);
    control->SetDeptObjectID(groupKey);
    control->SetSouhuName(ReplacedAttr(record, "HaihuFile"));
    control->SetJobSetPrintInfo(AttrToInt(record, "PrintSort"), AttrToInt(record, "JobUnit"));
    control->SetBasicInformation(BasicInformationOf(record), 1, 1);

    // SetPaperSizeInfo hands the PaperSize child to ResetNode before writing, while
    // SetFreeSizeInfo only replaces free-size children, so the free sizes are set after the paper
    // sizes.
    control->SetStampInformation(ReadStamps_(groupKey, name));
    control->SetPaperSizeInfo(ReadPaperSizes_(groupKey, name));
    control->SetFreeSizeInfo(FreeSizes_());
    SetPrinter_(*control, groupKey, 1, name);
    SetPrinter_(*control, groupKey, 2, name);
    control->setAttr("DeptNo", deptNo);
    return control;
}

STAMP_INFORMATION DepartmentSettingsReader::ReadStamps_(const std::string& groupKey, const std::string& name) {
    try {
        // The key is joined into the condition unquoted, so only a whole-number key is queried.
        // Any other key, or a thrown GfxException, falls through to the log and the defaults.
        if (jobcore_protocol::isWholeNumber(groupKey)) {
            return CreateStampInfo_(m_masterData.List(
                "print_sizeOption_group", "GroupID=" + groupKey + " AND GroupName='STAMP' AND DeleteFlag=0"));
        }
    } catch (const GfxException&) {
    }
    m_report.Log(kLevelDropped, msg::kNoStamps, name.c_str());
    // Empty rows give the default stamp record.
    return CreateStampInfo_({});
}

PAPER_SIZE_INFORMATION DepartmentSettingsReader::ReadPaperSizes_(const std::string& groupKey, const std::string& name) {
    try {
        if (jobcore_protocol::isWholeNumber(groupKey)) {
            return CreatePaperSizeInfo_(
                m_masterData.List("print_sizeOption_group", "GroupID=" + groupKey + kSizeGroups));
        }
    } catch (const GfxException&) {
    }
    m_report.Log(kLevelDropped, msg::kNoSizeOptions, name.c_str());
    return CreatePaperSizeInfo_({});
}

const FREESIZE_INFORMATION& DepartmentSettingsReader::FreeSizes_() {
    // The optional is filled on both success and failure, so the query and any failure log happen
    // at most once per reader.
    if (!m_freeSizes) {
        try {
            m_freeSizes = CreateFreeSizeInfo_(m_masterData.List(
                "freesizeopt",
                "(GroupName='SCALE_PAPER' OR GroupName='SCALE_PERCENT' OR GroupName='ROTATE') AND DeleteFlag=0"));
        } catch (const GfxException&) {
            m_report.Log(kLevelDropped, "%s", msg::kNoFreeSizeOptions);
            m_freeSizes = CreateFreeSizeInfo_({});
        }
    }
    return *m_freeSizes;
}

void DepartmentSettingsReader::SetPrinter_(CGfxNodeExForOutputControl& control, const std::string& groupKey,
                                           int printOrder, const std::string& name) {
    // Without a whole-number key nothing is queried, and every field of the fallback is empty or
    // false.
    const PrinterSettings printer = jobcore_protocol::isWholeNumber(groupKey)
                                        ? ReadPrinterSettings(m_masterData, groupKey, printOrder)
                                        : PrinterSettings{false, false, {}, {}, {}, {}, {}};
    if (!printer.complete) {
        m_report.Log(kLevelDropped, printOrder == 1 ? msg::kNoFirstPrinterFunctions : msg::kNoSecondPrinterFunctions,
                     name.c_str());
    }
    // Any printOrder other than 1 is written under suffix "02".
    const std::string suffix = printOrder == 1 ? "01" : "02";
    control.setAttr("Printer" + suffix, printer.name);
    // Name and key are written even when the settings are incomplete or the department lacks this
    // printer.
    control.setAttr("Printer" + suffix + "ID", printer.key);
    // Finishing is held per printer: a department without this printer has none.
    if (!printer.assigned) return;
    control.SetPrinterFunctionInfo(printOrder, printer.functions);
    control.SetPrinterFunction2Info(printOrder, printer.trays);
    // Picks the PrinterFunction child whose PrinterNo matches this printer, so the other printer's
    // functions are left alone.
    GfxNode* functions = control.getChild("PrinterFunction", "PrinterNo", std::to_string(printOrder));
    if (functions != nullptr) RemoveUnofferedFunctions(*functions, printer);
}

}  // namespace plotmodel
