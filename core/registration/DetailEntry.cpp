// t_detail rows: one per department and drawing that has copies, one per cover sheet,
// and the count of numbered details a header already has.

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "registration/EntryStatements.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"

namespace {

constexpr int kNoCopies = 2;

}  // namespace

int CSignController::GetEntryNo(long headerObjectId, long& count) {
    const char* const operation = "CSignController::GetEntryNo";
    CRequest* request = getRequest();
    if (request == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
    auto batch = jobcore_registration::NewBatchList();
    jobcore_registration::AppendSql(*batch, jobcore_registration::EntryNoCount(headerObjectId));
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = request->execsql(std::move(batch));
    } catch (const GfxExceptionBase& caught) {
        return Fail_(operation, caught.getErrorMessage());
    }
    const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
    if (record == nullptr) return Fail_(operation, "EntryNoの取得に失敗しました。");
    count = jobcore_registration::AttrLong(*record, "EntryNoCnt");
    return 0;
}

int CSignController::EntryDetailTableQuery(long headerObjectId, long fileObjectId, const GfxNode* outputControl,
                                           const GfxNode* department, long printer1, long printer2, long entryNo,
                                           long drawingIndex, GfxNode* batch) {
    const char* const operation = "CSignController::EntryDetailTableQuery";
    if (outputControl == nullptr) return Fail_(operation, "パラメータエラー [pFileNode == NULL]");
    if (department == nullptr) return Fail_(operation, "パラメータエラー [pDrawingList == NULL]");
    if (headerObjectId <= 0) return Fail_(operation, "パラメータエラー [lHeaderObjectID <= 0]");
    if (fileObjectId <= 0) return Fail_(operation, "パラメータエラー [lFileObjectID <= 0]");
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    if (m_userGroupName.empty()) return Fail_(operation, "出図者部署名の取得に失敗しました。");
    if (getRequest() == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
    const GfxNode* basic = outputControl->getChild("BasicInformation");
    if (basic == nullptr) {
        return Fail_(operation, "部署情報の取得に失敗しました。[pOutputControlOnDeptノード[\"BasicInformation\"] = NULL]");
    }

    jobcore_registration::DetailRow row;
    row.totalCopies = jobcore_registration::AttrLong(*basic, "Copies");
    if (row.totalCopies <= 0) return kNoCopies;
    row.owner = jobcore_registration::OwnerValue(m_userObjectId);
    row.headerObjectId = headerObjectId;
    row.fileObjectId = fileObjectId;
    row.printUser = m_userName;
    row.printGroup = m_userGroupName;
    row.printer = jobcore_registration::PrinterText(printer1, printer2);
    // There is no right margin in the settings: both sides get the left one.
    row.leftMargin = jobcore_registration::AttrLong(*basic, "LeftMargin");
    row.offsetX = jobcore_registration::AttrLong(*basic, "XOffset");
    row.offsetY = jobcore_registration::AttrLong(*basic, "YOffset");
    row.entryNo = entryNo;

    const std::string insert = jobcore_registration::DetailInsert(row);
    const std::string lookup = jobcore_registration::DetailLookup(row, drawingIndex);
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_detail[ " << insert << " ] ";
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_detail[ " << lookup << " ] ";
    jobcore_registration::AppendSql(*batch, insert);
    jobcore_registration::AppendSql(*batch, lookup);
    return 0;
}

int CSignController::EntryDetailTableForSoufufileQuery(long headerObjectId, long fileObjectId,
                                                       const GfxNode* department, long printer1, long printer2,
                                                       GfxNode* batch) {
    const char* const operation = "CSignController::EntryDetailTableForSoufufileQuery";
    if (department == nullptr) return Fail_(operation, "パラメータエラー [pDrawingList == NULL]");
    if (headerObjectId <= 0) return Fail_(operation, "パラメータエラー [lHeaderObjectID <= 0]");
    if (fileObjectId <= 0) return Fail_(operation, "パラメータエラー [lFileObjectID <= 0]");
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    if (m_userGroupName.empty()) return Fail_(operation, "出図者部署名の取得に失敗しました。");
    if (getRequest() == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");

    jobcore_registration::DetailRow row;
    row.owner = jobcore_registration::OwnerValue(m_userObjectId);
    row.headerObjectId = headerObjectId;
    row.fileObjectId = fileObjectId;
    row.printUser = m_userName;
    row.printGroup = m_userGroupName;
    row.printer = jobcore_registration::PrinterText(printer1, printer2);
    jobcore_registration::AppendSql(*batch, jobcore_registration::CoverDetailInsert(row));
    jobcore_registration::AppendSql(*batch, jobcore_registration::CoverDetailLookup(row));
    return 0;
}
