// The end of a run: the job number on every header, the details waiting to be printed,
// the check that the number landed, and the statements that remove a failed job.

#include <algorithm>
#include <cctype>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CSignController.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "registration/MatrixReading.h"
#include "registration/SqlBatch.h"
#include "registration/StatusStatements.h"

namespace {

// Sends one statement alone with execsql; throws what the request throws.
std::unique_ptr<GfxNodeEx> SendAlone(CRequest& request, const std::string& statement) {
    // Builds a fresh batch list that holds only this statement, and hands the answer node back to
    // the caller, who owns it.
    auto batch = jobcore_registration::NewBatchList();
    jobcore_registration::AppendSql(*batch, statement);
    return request.execsql(std::move(batch));
}

// Accepts only non-empty names made of letters, digits and underscores. The cast to unsigned char
// keeps isalnum defined for bytes above 127. For example, "t_header" passes, while "t header" and
// "" fail.
bool IsTableName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_';
    });
}

}  // namespace

// Draws a job number and builds the header stamp from it. It sends the waiting-details statement
// (when there are details) and then the stamp, each in its own batch. It then re-reads the stamped
// headers through CheckStamp_ to confirm that every header ObjectID above 0 came back.
// receiveTimeFlag counts only when it is exactly 1.
bool CSignController::UpdateStatus(const std::vector<long>& headerObjectIds, const std::vector<long>& detailObjectIds,
                                   int receiveTimeFlag, std::string* jobNumber) {
    const char* const operation = "CSignController::UpdateStatus";
    const std::string number = JobNumber_();
    const std::string stamp = jobcore_registration::HeaderStamp(number, headerObjectIds);
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：" << stamp;
    // An empty stamp means no header ObjectID is above 0. In that case nothing is sent, no request
    // is fetched, and *jobNumber is left untouched.
    if (stamp.empty()) return true;
    CRequest* request = getRequest();
    if (request == nullptr) {
        Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
        return false;
    }

    try {
        // Headers are stamped only once their details are waiting: a job with a number
        // and details that never print would look registered and stay silent.
        if (!detailObjectIds.empty()) {
            const std::string waiting = jobcore_registration::DetailsWaiting(receiveTimeFlag == 1, detailObjectIds);
            DIZIZ_SYSLOG(EL_DEBUG) << operation << "：" << waiting;
            SendAlone(*request, waiting);
        }
        // *jobNumber is filled before the stamp goes out, so the caller holds the number even when
        // sending the stamp throws and false is returned.
        if (jobNumber != nullptr) *jobNumber = number;
        SendAlone(*request, stamp);
    } catch (const GfxExceptionBase& caught) {
        Fail_(operation, caught.getErrorMessage());
        return false;
    }

    // Example: with headers {5, 0, 7}, both 5 and 7 must appear among the returned ObjectIDs and 0
    // is skipped. If 7 is missing, the call fails with the job number in the message.
    std::vector<long> stamped;
    if (!CheckStamp_(number.c_str(), &stamped)) return false;
    for (const long id : headerObjectIds) {
        if (id > 0 && std::find(stamped.begin(), stamped.end(), id) == stamped.end()) {
            Fail_(operation, "t_header の取得失敗 : HeaderID = " + number);
            return false;
        }
    }
    return true;
}

// Only reports whether the number is found on a header; it asks for no list of ids.
bool CSignController::CheckUpdateHeaderTable(const char* jobNumber) { return CheckStamp_(jobNumber, nullptr); }

// Sends StampCheck for the number. It then requires an answer element whose first child carries an
// ObjectID above 0. Only after that, and only when asked, it collects the ObjectID of every answer
// record. A null jobNumber returns false before any logging or request.
bool CSignController::CheckStamp_(const char* jobNumber, std::vector<long>* stampedIds) {
    const char* const operation = "CSignController::CheckUpdateHeaderTable";
    if (jobNumber == nullptr) return false;
    const std::string check = jobcore_registration::StampCheck(jobNumber);
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_headerテーブル更新チェック : " << check;
    CRequest* request = getRequest();
    if (request == nullptr) {
        Fail_(operation, "リクエスト用クラスの取得に失敗しました。");
        return false;
    }

    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = SendAlone(*request, check);
    } catch (const GfxExceptionBase& caught) {
        Fail_(operation, caught.getErrorMessage());
        return false;
    }
    const GfxNode* element = answer ? jobcore_protocol::answerElement(*answer) : nullptr;
    const std::string number(jobNumber);
    if (element == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "：取得に失敗 : HeaderID = " << number;
        return false;
    }
    if (element->getChildSize() == 0) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "：子ノードがない : HeaderID = " << number;
        return false;
    }
    const GfxNode* first = element->getChild(0);
    if (first == nullptr || first->getAttr("ObjectID") == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "：ObjectIDが取れない : HeaderID = " << number;
        return false;
    }
    // Only the first record decides success here; the other records are read just for the id list
    // below.
    if (jobcore_registration::AttrLong(*first, "ObjectID") <= 0) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "：t_header の取得失敗 : HeaderID = " << number;
        return false;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：t_header に存在している : HeaderID = " << number;
    if (stampedIds != nullptr) {
        for (const GfxNode* record : jobcore_registration::AnswerRecords(*answer)) {
            stampedIds->push_back(jobcore_registration::AttrLong(*record, "ObjectID"));
        }
    }
    return true;
}

// Adds one "Sql" child per id, holding the delete statement in "value"; nothing is sent here. Bad
// parameters add nothing and return what Fail_ gives. An empty id list adds nothing and returns 0.
int CSignController::AddDeleteSQLList(GfxNode* list, const char* table, const std::vector<long>& objectIds) {
    const char* const operation = "CSignController::AddDeleteSQLList";
    if (list == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    if (table == nullptr) return Fail_(operation, "パラメータエラー [pszTableName == NULL]");
    // The name is pasted into the statement: only a plain table name may stand there.
    if (!IsTableName(table)) return Fail_(operation, std::string("パラメータエラー [pszTableName = ") + table + "]");
    for (const long id : objectIds) {
        list->spawn("Sql")->setAttr("value", jobcore_registration::DeleteByObjectID(table, id));
    }
    return 0;
}

// Each detail id adds two statements, after-process matrix first, then size-option matrix, so n
// ids give 2n children.
int CSignController::AddDeleteSQLListForDetail(GfxNode* list, const std::vector<long>& detailObjectIds) {
    const char* const operation = "CSignController::AddDeleteSQLListForDetail";
    if (list == nullptr) return Fail_(operation, "パラメータエラー [pSqlList == NULL]");
    for (const long id : detailObjectIds) {
        list->spawn("Sql")->setAttr("value",
                                    jobcore_registration::DeleteByDetailID("t_printer_afterProc_matrix", id));
        list->spawn("Sql")->setAttr("value", jobcore_registration::DeleteByDetailID("t_print_sizeOption_matrix", id));
    }
    return 0;
}
