// t_file rows: one per drawing of a department (found in the drawing list by its serial
// number), one per cover sheet. Each INSERT is followed by the look-up that returns the
// new ObjectID with the drawing's index (-1 for a cover sheet).

#include <algorithm>
#include <cctype>

#include "dav/GfxHex.h"
#include "dav/GfxNode.h"
#include "jobcore/CSignController.h"
#include "registration/EntryStatements.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"

namespace {

// These are the InputType values written to t_file, which FileLookup then filters on.
constexpr int kInputTypeLocal = 0;
constexpr int kInputTypeQuillon = 3;

// Used so that the portrait type and the data form compare without regard to case: "PDF" and
// "Show" both match.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// What the file row says about the drawing: plan name, drawing number, layout items
// and where the file comes from.
struct DrawingFacts {
    std::string planName;
    std::string documentNo;
    std::string layoutItemsHex;
    // Set when FileName carries IsQuillon with any value. The three IDs below are read only in
    // that case.
    bool quillon = false;
    std::string deploymentId;
    std::string entryId;
    std::string portraitType;
};

// A missing FileName leaves the document number and the Quillon facts empty. A missing PlanNo or
// LayoutItems leaves only that field empty.
DrawingFacts FactsOf(const GfxNode* drawing) {
    DrawingFacts facts;
    if (drawing == nullptr) return facts;  // a cell without its drawing: empty plan name and layout
    if (const GfxNode* fileName = drawing->getChild("FileName")) {
        if (fileName->getAttr("IsQuillon") != nullptr) {
            facts.quillon = true;
            facts.deploymentId = fileName->getAttrOr("DeploymentId");
            facts.entryId = fileName->getAttrOr("EntryId");
            facts.portraitType = fileName->getAttrOr("PortraitType");
        }
        facts.documentNo = fileName->getAttrOr("DocumentNo");
    }
    if (const GfxNode* plan = drawing->getChild("PlanNo")) facts.planName = plan->getText();
    // The layout subtree is kept as a hex dump of its XML.
    if (const GfxNode* layout = drawing->getChild("LayoutItems")) facts.layoutItemsHex = gfxHexDump(layout->getXml());
    return facts;
}

// "out" gives "out/", while "" stays empty and "out/" is unchanged.
std::string WithTrailingSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + '/';
}

}  // namespace

// Only the pdf and tiff portrait types change the name: the folder part and the last extension are
// dropped and .pdf or .tif is added. "C:\plans\A-1.dwg" with "PDF" gives "A-1.pdf". Any other type
// returns planName unchanged.
std::string CSignController::getShowFileName(std::string_view planName, std::string_view portraitType) {
    const std::string type = LowerCase(portraitType);
    const char* extension = type == "pdf" ? ".pdf" : type == "tiff" ? ".tif" : nullptr;
    if (extension == nullptr) return std::string(planName);
    std::string_view base = planName;
    const auto folderEnd = base.find_last_of("/\\");
    if (folderEnd != std::string_view::npos) base.remove_prefix(folderEnd + 1);
    const auto dot = base.rfind('.');
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    return std::string(base) + extension;
}

// Queues one t_file INSERT and its look-up for the drawing whose serial number matches
// outputControl's SerialNo. Returns 0 or Fail_'s result and sends nothing.
int CSignController::EntryFileTableQuery(const GfxNode* outputControl, const GfxNode* drawingList, long drawingIndex,
                                         long highestFileObjectId, GfxNode* batch) {
    const char* const operation = "CSignController::EntryFileTableQuery";
    if (outputControl == nullptr) return Fail_(operation, "パラメータエラー [pFileNode == NULL]");
    if (drawingList == nullptr) return Fail_(operation, "パラメータエラー [pDrawingList == NULL]");
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    if (getRequest() == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");

    const std::string serialNo = outputControl->getAttrOr("SerialNo");
    // m_drawingIndex is used only when it was built over this same list node; otherwise the list
    // is searched.
    const bool indexed = m_drawingIndex != nullptr && &m_drawingIndex->list() == drawingList;
    const DrawingFacts facts = FactsOf(indexed ? m_drawingIndex->find(serialNo)
                                               : jobcore_registration::FindDrawingBySerialNo(*drawingList, serialNo));
    jobcore_registration::FileRow row;
    row.owner = jobcore_registration::OwnerValue(m_userObjectId);
    row.planId = facts.planName;
    row.zumenNo = facts.documentNo;
    row.layoutItemsHex = facts.layoutItemsHex;
    if (facts.quillon) {
        row.inputType = kInputTypeQuillon;
        // The deployment and entry IDs are joined with ";;;", so "D7" and "E9" give "D7;;;E9".
        row.dataSource = facts.deploymentId + ";;;" + facts.entryId;
        std::string dataForm;
        // The data form is asked for on every call. A nonzero result stops before anything is
        // queued.
        if (GetServerQuillonConfigDataForm(&dataForm) != 0) {
            return Fail_(operation, "QUILLON表示データ種類の取得に失敗しました。");
        }
        // Only the "show" data form renames the plan, and FileLookup then filters on the renamed
        // plan.
        if (LowerCase(dataForm) == "show") row.planId = getShowFileName(row.planId, facts.portraitType);
    } else {
        row.inputType = kInputTypeLocal;
        // Local files keep their plan name and use outputControl's FileName as the data source.
        row.dataSource = outputControl->getAttrOr("FileName");
    }
    jobcore_registration::AppendSql(*batch, jobcore_registration::FileInsert(row));
    // The look-up must follow its INSERT in the batch, and highestFileObjectId keeps it from
    // picking rows taken earlier.
    jobcore_registration::AppendSql(*batch, jobcore_registration::FileLookup(row, drawingIndex, highestFileObjectId));
    return 0;
}

// Queues the cover-sheet file row and its look-up, named after m_coverSheetFile: folder "out" with
// sheet "S1" gives source "out/S1.lay" and plan "送付票(S1)". Returns 0 or Fail_'s result.
int CSignController::EntryFileTableForSoufufileQuery(const std::string& distFileFolder, GfxNode* batch,
                                                     long highestFileObjectId) {
    const char* const operation = "CSignController::EntryFileTableForSoufufileQuery";
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    if (getRequest() == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");

    const std::string owner = jobcore_registration::OwnerValue(m_userObjectId);
    const std::string dataSource = WithTrailingSeparator(distFileFolder) + m_coverSheetFile + ".lay";
    const std::string planName = "送付票(" + m_coverSheetFile + ")";
    jobcore_registration::AppendSql(*batch, jobcore_registration::CoverFileInsert(owner, planName, dataSource));
    jobcore_registration::AppendSql(
        *batch, jobcore_registration::CoverFileLookup(owner, planName, dataSource, highestFileObjectId));
    return 0;
}
