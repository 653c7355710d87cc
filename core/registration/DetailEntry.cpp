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

// EntryDetailTableQuery returns this when the department asks for zero or fewer copies. Nothing is
// queued, and the value differs from 0, which means rows were queued.
constexpr int kNoCopies = 2;

// What both detail builders need, checked in this order: the failure text, or null.
const char* MissingDetailInput(const GfxNode* department, long headerObjectId, long fileObjectId,
                               const GfxNode* batch, const std::string& userObjectId,
                               const std::string& userGroupName, const CRequest* request) {
    if (department == nullptr) return "パラメータエラー [pDrawingList == NULL]";
    // Object IDs must be positive: 0 or a negative value is refused before any SQL is built.
    if (headerObjectId <= 0) return "パラメータエラー [lHeaderObjectID <= 0]";
    if (fileObjectId <= 0) return "パラメータエラー [lFileObjectID <= 0]";
    if (batch == nullptr) return "パラメータエラー [pSqlList == NULL]";
    if (userObjectId.empty()) return "出図者IDの取得に失敗しました。";
    if (userGroupName.empty()) return "出図者部署名の取得に失敗しました。";
    if (request == nullptr) return "リクエスト用クラスの取得に失敗しました。";
    return nullptr;
}

// What every detail row of the user says about header, file and printer.
jobcore_registration::DetailRow DetailRowOf(const std::string& userObjectId, const std::string& userName,
                                            const std::string& userGroupName, long headerObjectId, long fileObjectId,
                                            long printer1, long printer2) {
    jobcore_registration::DetailRow row;
    // A whole-number user ID goes in bare and any other ID goes in quoted, through OwnerValue.
    row.owner = jobcore_registration::OwnerValue(userObjectId);
    row.headerObjectId = headerObjectId;
    row.fileObjectId = fileObjectId;
    row.printUser = userName;
    row.printGroup = userGroupName;
    // Only printer1 > 0 with printer2 <= 0 names a printer: (5, 0) gives "5", while (5, 3) and (0,
    // 0) give "-1".
    row.printer = jobcore_registration::PrinterText(printer1, printer2);
    return row;
}

}  // namespace

// Counts the header's undeleted details that already have an EntryNo, in one plain execsql round
// trip. On success it stores the result in count and returns 0. A missing request, a thrown
// GfxExceptionBase or an answer without wps/answer/record goes through Fail_ and leaves count
// unchanged.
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
    // A null answer is treated the same as an answer without a record.
    const GfxNode* record = answer ? answer->getChild("wps/answer/record") : nullptr;
    if (record == nullptr) return Fail_(operation, "EntryNoの取得に失敗しました。");
    count = jobcore_registration::AttrLong(*record, "EntryNoCnt");
    return 0;
}

// Queues into batch, without sending it, the INSERT of one t_detail row and the look-up that
// returns its ObjectID with entryNo and drawingIndex as the index columns. Returns 0 once both are
// queued, kNoCopies when no copies are wanted, and otherwise Fail_'s result.
int CSignController::EntryDetailTableQuery(long headerObjectId, long fileObjectId, const GfxNode* outputControl,
                                           const GfxNode* department, long printer1, long printer2, long entryNo,
                                           long drawingIndex, GfxNode* batch) {
    const char* const operation = "CSignController::EntryDetailTableQuery";
    // The output-control check runs before the shared checks, so its failure is the one reported.
    if (outputControl == nullptr) return Fail_(operation, "パラメータエラー [pFileNode == NULL]");
    if (const char* missing = MissingDetailInput(department, headerObjectId, fileObjectId, batch, m_userObjectId,
                                                 m_userGroupName, getRequest())) {
        return Fail_(operation, missing);
    }
    const GfxNode* basic = outputControl->getChild("BasicInformation");
    if (basic == nullptr) {
        return Fail_(operation, "部署情報の取得に失敗しました。[pOutputControlOnDeptノード[\"BasicInformation\"] = NULL]");
    }

    // Copies come from BasicInformation. A value of 0 or less stops before any SQL is queued.
    const long copies = jobcore_registration::AttrLong(*basic, "Copies");
    if (copies <= 0) return kNoCopies;
    jobcore_registration::DetailRow row = DetailRowOf(m_userObjectId, m_userName, m_userGroupName, headerObjectId,
                                                      fileObjectId, printer1, printer2);
    row.totalCopies = copies;
    // There is no right margin in the settings: both sides get the left one.
    row.leftMargin = jobcore_registration::AttrLong(*basic, "LeftMargin");
    row.offsetX = jobcore_registration::AttrLong(*basic, "XOffset");
    row.offsetY = jobcore_registration::AttrLong(*basic, "YOffset");
    row.entryNo = entryNo;

    // The INSERT and the look-up are built from the same row, so the look-up filters on the values
    // just written, including the left margin in both WhiteSpace columns.
    const std::string insert = jobcore_registration::DetailInsert(row);
    const std::string lookup = jobcore_registration::DetailLookup(row, drawingIndex);
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_detail[ " << insert << " ] ";
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_detail[ " << lookup << " ] ";
    // The look-up must follow its INSERT in the batch so that it finds the row just written.
    jobcore_registration::AppendSql(*batch, insert);
    jobcore_registration::AppendSql(*batch, lookup);
    return 0;
}

// Queues the cover-sheet detail row and its look-up for the given header and file. Unlike
// EntryDetailTableQuery, it needs no output control and has no copies check. Returns 0, or Fail_'s
// result when an input is missing.
int CSignController::EntryDetailTableForSoufufileQuery(long headerObjectId, long fileObjectId,
                                                       const GfxNode* department, long printer1, long printer2,
                                                       GfxNode* batch) {
    const char* const operation = "CSignController::EntryDetailTableForSoufufileQuery";
    if (const char* missing = MissingDetailInput(department, headerObjectId, fileObjectId, batch, m_userObjectId,
                                                 m_userGroupName, getRequest())) {
        return Fail_(operation, missing);
    }

    // Copies, margins, offsets and entryNo stay at their defaults because the cover statements
    // write fixed values instead.
    const jobcore_registration::DetailRow row = DetailRowOf(m_userObjectId, m_userName, m_userGroupName,
                                                            headerObjectId, fileObjectId, printer1, printer2);
    jobcore_registration::AppendSql(*batch, jobcore_registration::CoverDetailInsert(row));
    jobcore_registration::AppendSql(*batch, jobcore_registration::CoverDetailLookup(row));
    return 0;
}
