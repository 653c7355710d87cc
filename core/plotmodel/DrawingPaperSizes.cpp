// The paper size of every drawing, for runs that hand the plot to the client (which
// shows it). Local TIFF and PDF files are measured here; the sizes of document-server
// drawings are asked of the QUILLON server in one request. Each size found becomes the
// drawing's OriginalSize (Xmm, Ymm); a drawing whose size cannot be had keeps none and
// is plotted all the same.

#include <map>
#include <memory>
#include <string>

#include "jobcore/CGfxNodeExForPlotFile.h"
#include "jobcore/CPdfFileSize.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CTiffFileSize.h"
#include "plotmodel/MasterData.h"
#include "plotmodel/PlotFileMessages.h"
#include "plotmodel/PlotFileReport.h"
#include "plotmodel/PlotNodeHelpers.h"
#include "plotmodel/PlotTextRules.h"

namespace msg = plotmodel::messages;
using plotmodel::PlotFileReport;

namespace {

// Tiff and Pdf drawings are measured locally, while Other drawings get no size.
enum class DrawingKind { Other, Tiff, Pdf };

// PDF files are those the server's convert table lists under "PDF" (".pdf" without one).
bool IsPdfExtension(const std::string& extension, const std::vector<ConvertFileExts>& table) {
    // Once any entry is named PDF, only the extensions listed under such entries count as PDF.
    bool tableHasPdf = false;
    for (const ConvertFileExts& entry : table) {
        if (!plotmodel::EqualsIgnoreCase(entry.typeName, "PDF")) continue;
        tableHasPdf = true;
        for (const std::string& listed : entry.extensions) {
            // The comparison ignores case, and a match in any PDF entry settles the answer.
            if (plotmodel::EqualsIgnoreCase(plotmodel::Enclosed('.', listed, '\0'), extension)) return true;
        }
    }
    // For example, with no PDF entry in the table ".pdf" is a PDF. If the PDF entry lists other
    // extensions only, ".pdf" is not.
    return !tableHasPdf && extension == ".pdf";
}

DrawingKind KindOf(const std::string& path, const std::vector<ConvertFileExts>& table) {
    // The extension is lowercased first, so ".TIF" counts as TIFF. TIFF is tested before the
    // table, so the table cannot turn a TIFF extension into PDF.
    const std::string extension = plotmodel::ToLowerAscii(plotmodel::FileExtension(path));
    if (extension == ".tif" || extension == ".tiff") return DrawingKind::Tiff;
    if (IsPdfExtension(extension, table)) return DrawingKind::Pdf;
    return DrawingKind::Other;
}

void SetOriginalSize(GfxNode& drawing, long long xmm, long long ymm) {
    GfxNode& size = plotmodel::EnsureChild(drawing, "OriginalSize");
    size.setAttr("Xmm", xmm);
    size.setAttr("Ymm", ymm);
}

// Measures a local drawing; false when the reader could not.
bool MeasureLocalFile(GfxNode& drawing, const std::string& path, DrawingKind kind) {
    FileSizeInfo info;
    info.path = path;
    // result starts at 1, so a kind that is neither Tiff nor Pdf counts as not measured.
    int result = 1;
    if (kind == DrawingKind::Tiff) result = CTiffFileSize().CheckFileSize(info, CFileSize::DEFAULT_MARGIN);
    if (kind == DrawingKind::Pdf) result = CPdfFileSize().CheckFileSize(info, CFileSize::DEFAULT_MARGIN);
    // A non-zero reader result leaves the drawing without an OriginalSize.
    if (result != 0) return false;
    SetOriginalSize(drawing, info.widthMm, info.heightMm);
    return true;
}

// Stores the sizes the QUILLON server answered under the drawings they belong to.
void TakeQuillonSizes(const GfxNode& answer, const std::map<std::string, GfxNode*>& bySerialNo,
                      const PlotFileReport& report) {
    const GfxNode* entries = answer.getChild("wps/answer");
    // Without wps/answer no drawing gets a size, and the failure is logged once.
    if (entries == nullptr) {
        report.Log(plotmodel::kLevelDropped, "%s", msg::kSizeBadDrawingList);
        return;
    }
    for (int i = 0; i < entries->getChildSize(); ++i) {
        const GfxNode& entry = *entries->getChild(i);
        // QuillonMessage entries carry no size and are passed over.
        if (entry.getName() == "QuillonMessage") continue;
        // Entries are matched by the exact SerialNo text that was sent. An unmatched entry is
        // logged, and the remaining entries are still applied.
        const auto drawing = bySerialNo.find(entry.getAttrOr("SerialNo"));
        if (drawing == bySerialNo.end()) {
            report.Log(plotmodel::kLevelDropped, "%s", msg::kQuillonSizeNoDrawing);
            continue;
        }
        SetOriginalSize(*drawing->second, plotmodel::AttrToInt(entry, "Xmm"), plotmodel::AttrToInt(entry, "Ymm"));
    }
}

}  // namespace

void CGfxNodeExForPlotFile::SetPaperSizeToDrawingList_(plotmodel::MasterData& masterData) {
    const PlotFileReport report(m_plotLogger);
    // One FileInfo per document-server drawing is gathered here, so the server is asked about all
    // of them in a single request.
    auto quillonFiles = std::make_unique<GfxNodeEx>(kElement, "request");
    std::map<std::string, GfxNode*> quillonBySerialNo;
    for (int i = 0; i < m_drawingList->getChildSize(); ++i) {
        GfxNode& drawing = *m_drawingList->getChild(i);
        const GfxNode* fileName = drawing.getChild("FileName");
        const GfxNode* serialNo = drawing.getChild("SerialNo");
        // A drawing lacking FileName or SerialNo is logged and skipped, but stays in the list.
        if (fileName == nullptr) {
            report.Log(plotmodel::kLevelDropped, "%s", msg::kSizeBadDrawing);
            continue;
        }
        if (serialNo == nullptr) {
            report.Log(plotmodel::kLevelDropped, "%s", msg::kSizeBadSerialNo);
            continue;
        }
        // Anything not flagged IsQuillon="TRUE" is handled as a local file.
        if (fileName->getAttrOr("IsQuillon") != "TRUE") {
            const DrawingKind kind = KindOf(fileName->getText(), m_convertFileExts);
            // Only TIFF and PDF files are measured. A failed measurement is only a warning, and
            // the drawing is still plotted.
            if (kind != DrawingKind::Other && !MeasureLocalFile(drawing, fileName->getText(), kind)) {
                report.Log(plotmodel::kLevelWarning, msg::kSizeNotMeasured, fileName->getText().c_str());
            }
            continue;
        }
        // A document-server drawing whose PortraitType CheckPortraitType refuses is not asked
        // about and gets no size.
        if (!CheckPortraitType(fileName->getAttrOr("PortraitType"), true)) continue;
        GfxNode* file = quillonFiles->spawn("FileInfo");
        file->setAttr("SerialNo", serialNo->getText());
        file->setAttr("EntryID", fileName->getAttrOr("EntryId"));
        file->setAttr("DeploymentID", fileName->getAttrOr("DeploymentId"));
        // The map is keyed by serial number text so the answer entries can be routed back to their
        // drawings.
        quillonBySerialNo[serialNo->getText()] = &drawing;
    }
    // With no document-server drawing, neither the cooperation mode nor the server is consulted.
    if (quillonFiles->getChildSize() == 0) return;

    // CooperationMode costs at most one exchange, because MasterData keeps the value it fetched.
    if (masterData.CooperationMode() != "QUILLON") {
        report.Log(plotmodel::kLevelDropped, "%s", msg::kSizeCoopUnknown);
        return;
    }
    CRequest2 request2;
    // A separate connection to m_request's host and port, with its GUI mode, carries the size
    // request.
    request2.connect(m_request->getHostName(), m_request->getPortNo());
    request2.putGUImode(m_request->getGUImode());
    const std::unique_ptr<GfxNodeEx> answer = request2.getQuillonFilePaperSize(*quillonFiles);
    // A null answer is logged, and every document-server drawing is left without a size.
    if (!answer) {
        report.Log(plotmodel::kLevelDropped, "%s", msg::kSizeBadDrawingList);
        return;
    }
    TakeQuillonSizes(*answer, quillonBySerialNo, report);
}
