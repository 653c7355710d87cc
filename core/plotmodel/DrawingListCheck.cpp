// Checking and completing the drawing list.
//
// Each Drawing is checked in order and either kept or dropped (level 2):
//   FileName  required and not empty; "&amp;" read as "&" and written back; forbidden
//             characters raise.
//   QUILLON   IsQuillon="TRUE" with DeploymentId, EntryId and FolderId; with the data
//             form "SHOW" an accepted PortraitType spares the extension check (a refused
//             one is removed); kept drawings get IsQuillon="TRUE".
//   local     no document-server attributes; the file exists and its extension is
//             accepted; kept drawings get IsLocal="TRUE" (on FileName and Drawing).
//   SerialNo  required, decimal; forbidden characters raise.
//   completed FileTitle, PlanNo (file name and extension), LayoutItems,
//             FileNameForViewer (the FileName text) when missing.
// Then: a serial number used twice fails the check; otherwise the dropped drawings go,
// the drawings are measured when the run hands over to the client, and MaxSerialNo
// becomes the number of drawings left.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "jobcore/CCodeFilter.h"
#include "jobcore/CGfxNodeExForPlotFile.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

constexpr const char* kDrawingTag = "<Drawing>";
constexpr const char* kQuillonIds[] = {"DeploymentId", "EntryId", "FolderId"};

// What the check made of one drawing.
struct DrawingVerdict {
    bool keep = false;
    bool onDocumentServer = false;
    int serialNo = 0;

    static DrawingVerdict Drop() { return {}; }
};

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

class DrawingCheck {
public:
    DrawingCheck(const CGfxNodeExForPlotFile& model, const PlotFileReport& report, std::string_view dataForm)
        : m_model(model), m_report(report), m_showDataForm(plotmodel::EqualsIgnoreCase(dataForm, "SHOW")) {}

    DrawingVerdict Check(GfxNode& drawing) const {
        GfxNode* fileName = drawing.getChild("FileName");
        if (fileName == nullptr) {
            // Without a file there is nothing to print: the drawing goes like any other
            // unusable one.
            m_report.Log(plotmodel::kLevelDropped, msg::kNoFileName, kDrawingTag);
            return DrawingVerdict::Drop();
        }
        if (fileName->getText().empty()) {
            m_report.Log(plotmodel::kLevelDropped, msg::kEmptyFileName, kDrawingTag);
            return DrawingVerdict::Drop();
        }
        const std::string name = plotmodel::ReplaceAmpInText(*fileName);
        if (CCodeFilter::validate(name) == 0) PlotFileReport::Raise(msg::kFileNameForbidden, kDrawingTag, name.c_str());

        DrawingVerdict verdict;
        verdict.onDocumentServer = fileName->getAttr("IsQuillon") != nullptr;
        const bool located = verdict.onDocumentServer ? CheckDocumentServerFile(drawing, *fileName, name)
                                                      : CheckLocalFile(drawing, *fileName, name);
        if (!located) return DrawingVerdict::Drop();
        if (fileName->getAttr("FileTitle") == nullptr) fileName->setAttr("FileTitle", plotmodel::FileNameOf(name));

        const std::optional<int> serialNo = CheckSerialNo(drawing, name);
        if (!serialNo) return DrawingVerdict::Drop();
        verdict.serialNo = *serialNo;
        Complete(drawing, name);
        verdict.keep = true;
        return verdict;
    }

private:
    bool CheckDocumentServerFile(GfxNode& drawing, GfxNode& fileName, const std::string& name) const {
        if (fileName.getAttrOr("IsQuillon") != "TRUE") {
            m_report.Log(plotmodel::kLevelDropped, msg::kIsQuillonNotTrue, kDrawingTag, name.c_str());
            return false;
        }
        for (const char* id : kQuillonIds) {
            if (fileName.getAttr(id) == nullptr) {
                m_report.Log(plotmodel::kLevelDropped, msg::kQuillonIdsMissing, kDrawingTag, name.c_str());
                return false;
            }
        }
        bool shownAsIs = false;
        if (const std::string* portraitType = fileName.getAttr("PortraitType");
            m_showDataForm && portraitType != nullptr) {
            shownAsIs = CGfxNodeExForPlotFile::CheckPortraitType(*portraitType, true);
            if (!shownAsIs) fileName.removeAttr("PortraitType");
        }
        if (!shownAsIs && !m_model.IsAcceptedExtension(name)) {
            m_report.Log(plotmodel::kLevelDropped, msg::kExtensionRefused, kDrawingTag, name.c_str());
            return false;
        }
        drawing.setAttr("IsQuillon", "TRUE");
        return true;
    }

    bool CheckLocalFile(GfxNode& drawing, GfxNode& fileName, const std::string& name) const {
        for (const char* attribute : {"DeploymentId", "EntryId", "FolderId", "PortraitType"}) {
            if (fileName.getAttr(attribute) != nullptr) {
                m_report.Log(plotmodel::kLevelDropped, msg::kQuillonInfoWithoutFlag, kDrawingTag, name.c_str());
                return false;
            }
        }
        if (!IsRegularFile(name)) {
            m_report.Log(plotmodel::kLevelDropped, msg::kFileMissing, kDrawingTag, name.c_str());
            return false;
        }
        if (!m_model.IsAcceptedExtension(name)) {
            m_report.Log(plotmodel::kLevelDropped, msg::kExtensionRefused, kDrawingTag, name.c_str());
            return false;
        }
        fileName.setAttr("IsLocal", "TRUE");
        drawing.setAttr("IsLocal", "TRUE");
        return true;
    }

    [[nodiscard]] std::optional<int> CheckSerialNo(const GfxNode& drawing, const std::string& name) const {
        const GfxNode* serialNo = drawing.getChild("SerialNo");
        if (serialNo == nullptr) {
            m_report.Log(plotmodel::kLevelDropped, msg::kNoSerialNo, kDrawingTag, name.c_str());
            return std::nullopt;
        }
        const std::string& text = serialNo->getText();
        if (CCodeFilter::validate(text) == 0) {
            PlotFileReport::Raise(msg::kSerialNoForbidden, kDrawingTag, name.c_str(), text.c_str());
        }
        if (CCodeFilter::intcheck2(text) == 0) {
            m_report.Log(plotmodel::kLevelDropped, msg::kSerialNoNotNumber, kDrawingTag, name.c_str(), text.c_str());
            return std::nullopt;
        }
        return plotmodel::TextToInt(text);
    }

    static void Complete(GfxNode& drawing, const std::string& name) {
        if (const GfxNode* planNo = drawing.getChild("PlanNo")) {
            if (CCodeFilter::validate(planNo->getText()) == 0) {
                PlotFileReport::Raise(msg::kPlanNoForbidden, kDrawingTag, name.c_str(), planNo->getText().c_str());
            }
        } else {
            drawing.spawn("PlanNo", std::string(plotmodel::FileNameOf(name)));
        }
        if (drawing.getChild("LayoutItems") == nullptr) drawing.spawn("LayoutItems");
        if (drawing.getChild("FileNameForViewer") == nullptr) drawing.spawn("FileNameForViewer", name);
    }

    const CGfxNodeExForPlotFile& m_model;
    const PlotFileReport& m_report;
    bool m_showDataForm;
};

bool HasDuplicate(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end();
}

// Keeps the children whose flag is set, in order, in time linear in the list.
void KeepOnly(GfxNode& list, const std::vector<bool>& keep) {
    std::vector<std::unique_ptr<GfxNode>> children;
    while (list.getChildSize() > 0) children.push_back(list.del(list.getChildSize() - 1, false));
    std::reverse(children.begin(), children.end());
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (keep[i]) list.add(std::move(children[i]));
    }
}

}  // namespace

int CGfxNodeExForPlotFile::CheckDrawingList_(plotmodel::MasterData& masterData) {
    const PlotFileReport report(m_plotLogger);
    const DrawingCheck check(*this, report, m_dataFormName);
    const int count = m_drawingList->getChildSize();
    std::vector<bool> keep(static_cast<std::size_t>(count), false);
    std::vector<int> serialNumbers;
    bool documentServerData = false;
    for (int i = 0; i < count; ++i) {
        GfxNode& child = *m_drawingList->getChild(i);
        if (child.getType() != kElement || child.getName() != "Drawing") {
            report.Log(plotmodel::kLevelError, "%s", plotmodel::messages::kBadDrawingList);
            return 0;
        }
        const DrawingVerdict verdict = check.Check(child);
        if (!verdict.keep) continue;
        keep[static_cast<std::size_t>(i)] = true;
        serialNumbers.push_back(verdict.serialNo);
        documentServerData = documentServerData || verdict.onDocumentServer;
    }
    if (HasDuplicate(std::move(serialNumbers))) {
        report.Log(plotmodel::kLevelDropped, msg::kSerialNoNotUnique, kDrawingTag);
        return 0;
    }
    KeepOnly(*m_drawingList, keep);
    m_haveQuillonData = m_haveQuillonData || documentServerData;
    if (m_paperSizeSetting != 1 && m_executeNUX) SetPaperSizeToDrawingList_(masterData);
    m_drawingList->setAttr("MaxSerialNo", static_cast<long long>(m_drawingList->getChildSize()));
    return 1;
}
