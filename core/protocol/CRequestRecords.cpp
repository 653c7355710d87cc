// CRequest's record services: one table ("board") addressed by name, rows by ObjectID.

#include <mutex>
#include <string>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/AnswerReading.h"
#include "protocol/ProtocolLocks.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RequestEnvelope.h"

using jobcore_protocol::kAddFailed;
using jobcore_protocol::kCountFailed;
using jobcore_protocol::kDeleteFailed;
using jobcore_protocol::kEditFailed;
using jobcore_protocol::kGetFailed;
using jobcore_protocol::kListFailed;
using jobcore_protocol::kProviderTable;

namespace {

// Any nonzero realDelete selects the real delete. Zero selects the DeleteFlag delete.
// deleteService picks the matching service name the same way.
const char* deleteKind(int realDelete) {
    return realDelete != 0 ? "レコード削除(RealDelete) " : "レコード削除(DeleteFlag) ";
}

std::string_view deleteService(int realDelete) { return realDelete != 0 ? "item_real_delete" : "item_delete"; }

}  // namespace

// item_count, item_list and item_get all use ShowBoxAndFlag, so a lost connection raises the flag
// and shows the box in GUI mode.
std::unique_ptr<GfxNodeEx> CRequest::item_count(const std::string& table, const std::optional<std::string>& filter) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_count() :レコード件数取得 テーブル名:" << table
                           << ", 検索条件:" << filter.value_or(std::string());
    return BoardRequest_("item_count", table, filter, OnLostConnection::ShowBoxAndFlag, kCountFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::item_list(const std::string& table, const std::optional<std::string>& filter) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_list() :レコード一覧取得 テーブル名:" << table
                           << ", 検索条件:" << filter.value_or(std::string());
    return BoardRequest_("item_list", table, filter, OnLostConnection::ShowBoxAndFlag, kListFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::item_get(const std::string& table, long objectId) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_get() :レコード詳細取得 " << table << ".ObjectID=" << objectId;
    return ObjectRequest_("item_get", table, objectId, OnLostConnection::ShowBoxAndFlag, kGetFailed);
}

// Unlike the other single calls, a lost connection here only shows the caught message in GUI mode
// and raises no flag.
std::unique_ptr<GfxNodeEx> CRequest::item_delete(const std::string& table, long objectId, int realDelete) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_delete() :" << deleteKind(realDelete) << table << ".ObjectID="
                           << objectId;
    return DeleteRequest_(table, objectId, realDelete, OnLostConnection::ShowCaughtMessage);
}

std::unique_ptr<GfxNodeEx> CRequest::item_add(std::unique_ptr<GfxNode> record) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_add() :レコード挿入";
    // A null record throws kAddFailed inside RecordRequest_ before any lock is taken.
    return RecordRequest_("item_add", std::move(record), kAddFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::item_edit(std::unique_ptr<GfxNode> record) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_edit() :レコード更新";
    return RecordRequest_("item_edit", std::move(record), kEditFailed);
}

// These overloads run unique_check on the field before adding or editing.
std::unique_ptr<GfxNodeEx> CRequest::item_add(std::unique_ptr<GfxNode> record, const std::string& field) {
    return CheckedRecordRequest_("item_add", std::move(record), field, "CRequest::item_add() :レコード挿入（重複チェック）",
                                 kAddFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::item_edit(std::unique_ptr<GfxNode> record, const std::string& field) {
    return CheckedRecordRequest_("item_edit", std::move(record), field, "CRequest::item_edit() :レコード更新（重複チェック）",
                                 kEditFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::BoardRequest_(std::string_view service, const std::string& table,
                                                   const std::optional<std::string>& filter, OnLostConnection policy,
                                                   const char* failureText) {
    // The table lock covers only this one exchange. Callers that chain several requests release it
    // between them.
    const std::lock_guard guard(jobcore_protocol::tableLock());
    auto request = NewRequest_(kProviderTable, service, true);
    GfxNode* board = jobcore_protocol::addParamList(*request).spawn("board");
    board->setAttr("name", table);
    // With no filter, the board carries no filter attribute at all.
    if (filter) board->setAttr("filter", *filter);
    // The answer is judged strictly, and failureText is used for both a lost connection and a
    // refusal.
    return jobcore_protocol::judgeStrictly(Exchange_(*request, policy, failureText), failureText);
}

std::unique_ptr<GfxNodeEx> CRequest::ObjectRequest_(std::string_view service, const std::string& table, long objectId,
                                                    OnLostConnection policy, const char* failureText) {
    const std::lock_guard guard(jobcore_protocol::tableLock());
    auto request = NewRequest_(kProviderTable, service, true);
    GfxNode* board = jobcore_protocol::addParamList(*request).spawn("board");
    board->setAttr("name", table);
    // The object ID is widened to long long for setAttr.
    board->spawn("object")->setAttr("id", static_cast<long long>(objectId));
    return jobcore_protocol::judgeStrictly(Exchange_(*request, policy, failureText), failureText);
}

std::unique_ptr<GfxNodeEx> CRequest::DeleteRequest_(const std::string& table, long objectId, int realDelete,
                                                    OnLostConnection policy) {
    // Both delete services share kDeleteFailed as their failure text.
    return ObjectRequest_(deleteService(realDelete), table, objectId, policy, kDeleteFailed);
}

std::unique_ptr<GfxNodeEx> CRequest::RecordRequest_(std::string_view service, std::unique_ptr<GfxNode> record,
                                                    const char* failureText) {
    // A null record is logged and throws failureText before the lock is taken.
    if (!record) {
        DIZIZ_SYSLOG(EL_ERROR) << "CRequest::" << service << "() :引数エラー";
        GFX_THROW(10000, failureText);
    }
    const std::lock_guard guard(jobcore_protocol::tableLock());
    auto request = NewRequest_(kProviderTable, service, true);
    jobcore_protocol::addParamList(*request).add(std::move(record));
    // Record writes always use ShowBoxAndFlag.
    return jobcore_protocol::judgeStrictly(Exchange_(*request, OnLostConnection::ShowBoxAndFlag, failureText),
                                           failureText);
}

std::unique_ptr<GfxNodeEx> CRequest::CheckedRecordRequest_(std::string_view service, std::unique_ptr<GfxNode> record,
                                                           const std::string& field, const char* logText,
                                                           const char* failureText) {
    DIZIZ_SYSLOG(EL_DEBUG) << logText;
    // unique_check returns 0 both for a duplicate and for a lost connection. A null record skips
    // the check and is then rejected by RecordRequest_.
    if (record && unique_check(*record, field) == 0) {
        // In GUI mode the user has seen why in a message box already.
        GFX_THROW(getGUImode() ? 10001 : 10000, "重複チェックでエラーが発生しました。");
    }
    return RecordRequest_(service, std::move(record), failureText);
}
