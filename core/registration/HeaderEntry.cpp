// A department's t_header row. The job's first header is written at once, alone, so
// that the server's time becomes the job's entry time; every later header repeats that
// time, and every look-up filters on it, so all headers of one job share EntryTime.

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/SqlLiteral.h"
#include "registration/EntryStatements.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"

using jobcore_registration::AppendSql;

namespace {

// The value is an SQL expression and is not quoted, so the server fills in its own clock. When a
// schedule time or a shared entry time is given, quoteSqlText produces quoted text in its place.
constexpr const char* kServerNow = "getDate()";

}  // namespace

// The first department is the call made while sharedEntryTime is still empty. Its insert and
// look-up run at once through getNewObjectID, which fills sharedEntryTime from the server's
// answer. Every later call only appends its insert to batch. Every call, the first included,
// appends a look-up to batch, so the batch's answer carries a record for each department's header.
// Failures return Fail_'s result.
int CSignController::EntryHeaderTableQuery(const char* scheduleTime, const GfxNode* department,
                                           std::string& sharedEntryTime, long departmentIndex, GfxNode* batch,
                                           long* firstHeaderObjectId) {
    const char* const operation = "CSignController::EntryHeaderTableQuery";
    if (department == nullptr) return Fail_(operation, "パラメータエラー [pDrawingList == NULL]");
    if (batch == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (m_userObjectId.empty()) return Fail_(operation, "出図者IDの取得に失敗しました。");
    CRequest* request = getRequest();
    if (request == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");

    jobcore_registration::HeaderRow row;
    row.owner = jobcore_registration::OwnerValue(m_userObjectId);
    // With no schedule time the job prints at once, and its schedule value is the server's clock.
    row.printAtOnce = scheduleTime == nullptr ? 1 : 0;
    row.scheduleValue = scheduleTime == nullptr ? kServerNow : jobcore_protocol::quoteSqlText(scheduleTime);
    row.fileNum = department->getChildSize();

    m_coverSheetFile = department->getAttrOr("PrintSouhu");
    if (!m_coverSheetFile.empty()) {
        // The cover sheet counts as a file of the department even when the server does
        // not know its layout and the header is written without it.
        ++row.fileNum;
        // A thrown exception is turned into a null answer, so it fails the same way as a missing
        // answer element.
        std::unique_ptr<GfxNodeEx> answer;
        try {
            answer = request->checkDistFile(m_coverSheetFile);
        } catch (const GfxExceptionBase&) {
            answer.reset();
        }
        if (!answer || jobcore_protocol::answerElement(*answer) == nullptr) {
            return Fail_(operation, "送付票ファイルのチェックに失敗しました。");
        }
        // The retcode is read only after the answer element was found. Only that answer drops the
        // file name from the row, and fileNum keeps its extra count.
        if (jobcore_protocol::readRetcode(*answer) == jobcore_protocol::kRetcodeAnswerAnyway) m_coverSheetFile.clear();
    }

    // For example, the first department gets getDate(), and each later one gets the quoted time
    // that the first look-up returned.
    row.entryTimeValue = sharedEntryTime.empty() ? kServerNow : jobcore_protocol::quoteSqlText(sharedEntryTime);
    // A group id with no leading number gives 0.
    row.userGroupId = jobcore_protocol::parseLeadingInteger(m_userGroupObjectId);
    row.groupId = jobcore_registration::AttrLong(*department, "t_group_ObjectID");
    row.groupName = department->getAttrOr("DeptName");
    row.printType = m_printTypeName;
    row.jobUnit = jobcore_registration::AttrLong(*department, "PrintJobUnit");
    row.coverSheet = m_coverSheetFile;

    const std::string insert = jobcore_registration::HeaderInsert(row);
    if (sharedEntryTime.empty()) {
        // This look-up is built with no entry time, because none is known until the server answers
        // it.
        const std::string select = jobcore_registration::HeaderLookup(row, departmentIndex, nullptr);
        DIZIZ_SYSLOG(EL_DEBUG) << operation << "：FirstInsert：" << insert;
        DIZIZ_SYSLOG(EL_DEBUG) << operation << "：FirstSelect：" << select;
        long objectId = 0;
        // If this fails, sharedEntryTime stays empty, so the caller's next department is treated
        // as the first again.
        if (getNewObjectID(insert, select, objectId, &sharedEntryTime) != 0) {
            return Fail_(operation, "第一番目の Header を登録するのに失敗しました");
        }
        // The id is reported only when the answer also gave an entry time. An answer with no row
        // leaves both untouched.
        if (firstHeaderObjectId != nullptr && !sharedEntryTime.empty()) *firstHeaderObjectId = objectId;
    } else {
        AppendSql(*batch, insert);
        DIZIZ_SYSLOG(EL_DEBUG) << operation << "：" << insert;
    }
    const std::string lookup = jobcore_registration::HeaderLookup(row, departmentIndex, &sharedEntryTime);
    AppendSql(*batch, lookup);
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：" << lookup;
    return 0;
}

// Sends insert then select as one transaction and reads ObjectID and EntryTime from the first
// child of the answer element. Only the select's row is expected there.
int CSignController::getNewObjectID(const std::string& insert, const std::string& select, long& objectId,
                                    std::string* entryTime) {
    const char* const operation = "CSignController::getNewObjectID";
    CRequest* request = getRequest();
    if (request == nullptr) return Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
    auto batch = jobcore_registration::NewBatchList();
    AppendSql(*batch, insert);
    AppendSql(*batch, select);
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = request->execsqlTransaction(std::move(batch));
    } catch (const GfxExceptionBase& caught) {
        return Fail_(operation, caught.getErrorMessage());
    }
    const GfxNode* element = answer ? jobcore_protocol::answerElement(*answer) : nullptr;
    if (element == nullptr) return Fail_(operation, "Answerノードの取得に失敗しました。");
    const GfxNode* first = element->getChild(0);
    // An answer element with no child counts as success and leaves objectId and entryTime as they
    // were, so the caller must check them.
    if (first == nullptr) return 0;
    objectId = jobcore_registration::AttrLong(*first, "ObjectID");
    if (entryTime != nullptr) *entryTime = first->getAttrOr("EntryTime");
    return 0;
}
