// CRequest's composite record operations: several exchanges each, every one under
// the table lock by itself, so other threads' requests may run in between.

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RecordAnswers.h"
#include "protocol/SqlLiteral.h"

using jobcore_protocol::firstRecordRow;
using jobcore_protocol::rowObjectId;

namespace {

// The "field" of the record's object whose name is column, or null.
const GfxNode* findField(const GfxNode* board, const std::string& column) {
    const GfxNode* object = board != nullptr ? board->getChild("object") : nullptr;
    if (object == nullptr) return nullptr;
    for (int i = 0; i < object->getChildSize(); ++i) {
        const GfxNode* field = object->getChild(i);
        if (field->getName() == "field" && field->getAttrOr("name") == column) return field;
    }
    return nullptr;
}

// A record is a "board" element; a holder that contains one is accepted as well.
const GfxNode* boardOf(const GfxNode& record) {
    return record.getName() == "board" ? &record : record.getChild("board");
}

}  // namespace

std::optional<std::string> CRequest::item_getval(const std::string& table, const std::optional<std::string>& filter,
                                                 const std::string& field) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_getval() :レコード詳細取得 テーブル名:" << table
                           << ", 検索条件:" << filter.value_or(std::string()) << ", 取得フィールド:" << field;
    const auto list = item_list(table, filter);
    const GfxNode* row = firstRecordRow(*list);
    if (row == nullptr) return std::string();
    if (const std::string* value = row->getAttr(field)) return *value;

    const auto full = item_get(table, rowObjectId(*row));
    const GfxNode* fullRow = firstRecordRow(*full);
    const std::string* value = fullRow != nullptr ? fullRow->getAttr(field) : nullptr;
    return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

std::unique_ptr<GfxNodeEx> CRequest::item_listget(const std::string& table, const std::optional<std::string>& filter) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_listget() :レコード詳細取得 テーブル名:" << table
                           << ", 検索条件:" << filter.value_or(std::string());
    const auto list = item_list(table, filter);
    const GfxNode* row = firstRecordRow(*list);
    if (row == nullptr) return nullptr;
    return item_get(table, rowObjectId(*row));
}

int CRequest::item_delete2(const std::string& table, const std::optional<std::string>& filter, int realDelete) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::item_delete2() :"
                           << (realDelete != 0 ? "レコード削除(RealDelete) " : "レコード削除(DeleteFlag) ")
                           << "テーブル名:" << table << ", 検索条件:" << filter.value_or(std::string());
    try {
        // The listing is an item_list in every respect: a lost connection there
        // raises the flag and shows its box as item_list does, so that later
        // operations (logout) know it was reported.
        const auto list = item_list(table, filter);
        const auto rows = jobcore_protocol::recordRows(*list);
        for (const GfxNode* row : rows) DeleteRequest_(table, rowObjectId(*row), realDelete, OnLostConnection::Propagate);
        return static_cast<int>(rows.size());
    } catch (const GfxException& caught) {
        // Reported here once, instead of by each step.
        DIZIZ_SYSLOG(EL_ERROR) << caught.getErrorMessage();
        if (getGUImode()) jobcore_protocol::showWarningBox(caught.getErrorMessage());
        return -1;
    }
}

int CRequest::unique_check(const GfxNode& record, const std::string& field) {
    const GfxNode* board = boardOf(record);
    const std::string table = board != nullptr ? board->getAttrOr("name") : std::string();
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::unique_check() :ユニークチェック テーブル名:" << table << ", フィールド:" << field;
    const GfxNode* column = findField(board, field);
    if (column == nullptr) return 1;

    const std::string filter = "DeleteFlag=0 AND " + field + "=" + jobcore_protocol::quoteSqlText(column->getText());
    try {
        const auto answer =
            BoardRequest_("item_count", table, filter, OnLostConnection::Propagate, jobcore_protocol::kCountFailed);
        if (jobcore_protocol::recordCount(*answer) == 0) return 1;
        jobcore_protocol::showWarningBox("この名称は既に登録されています。");
        return 0;
    } catch (GfxException& caught) {
        jobcore_protocol::logLostConnection(caught);
        MarkCommunicationFailure_();
        if (getGUImode()) ShowConnectionLostBox_();
        return 0;
    }
}
