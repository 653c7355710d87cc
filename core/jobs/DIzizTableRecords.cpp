// The query builder's Insert and Update: the pairs as one record element
// (board / object / field) sent with item_add or item_edit.

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizTable.h"
#include "protocol/AnswerReading.h"

namespace {

constexpr long kRequestFailureCode = 10000;
constexpr const char* kObjectIdColumn = "ObjectID";

// Record service failures of both kinds leave as one GfxException carrying their text.
template <typename Operation>
auto asRequestFailure(Operation operation) {
    try {
        return operation();
    } catch (const GfxExceptionBase& caught) {
        GFX_THROW(kRequestFailureCode, caught.getErrorMessage());
    }
}

}  // namespace

// The board is named after the first pair's table; the table parts of the later pairs are ignored.
// Each ObjectID pair opens a new object, and the pairs after it become its fields. An update uses
// the leading integer of the value as the object id, while an insert leaves the id empty. For
// example, {detail.ObjectID 42, detail.Status 5} gives board detail, object 42 and field Status
// with text 5.
std::unique_ptr<GfxNode> DIzizTable::RecordElement_(const std::vector<ColumnValue>& pairs, bool forUpdate) const {
    if (pairs.empty() || FieldOf_(pairs.front().first) != kObjectIdColumn) {
        GFX_THROW(kRequestFailureCode, "レコードの最初の項目は ObjectID でなければなりません。");
    }
    auto board = std::make_unique<GfxNode>(GfxNode::kElement, "board");
    board->setAttr("name", getTableName(pairs.front().first));
    GfxNode* object = nullptr;
    for (const auto& [column, value] : pairs) {
        const std::string field = FieldOf_(column);
        if (field == kObjectIdColumn) {
            object = board->spawn("object");
            object->setAttr("id", forUpdate ? std::to_string(jobcore_protocol::parseLeadingInteger(value)) : "");
        } else {
            object->spawn("field", value)->setAttr("name", field);
        }
    }
    return board;
}

std::optional<std::string> DIzizTable::Insert() {
    // The record is built before any request, so malformed pairs fail before anything is sent.
    std::unique_ptr<GfxNode> record = RecordElement_(m_insertArgs, false);
    return asRequestFailure([&]() -> std::optional<std::string> {
        CRequest* request = getRequest();
        if (request == nullptr) GFX_THROW(kRequestFailureCode, "リクエスト用クラスの取得に失敗しました。");
        const std::unique_ptr<GfxNodeEx> answer = request->item_add(std::move(record));
        const GfxNode* element = answer ? jobcore_protocol::answerElement(*answer) : nullptr;
        // Gives nullopt when there is no answer or the answer has no element; otherwise gives the
        // element's text.
        if (element == nullptr) return std::nullopt;
        return element->getText();
    });
}

void DIzizTable::Update() {
    std::unique_ptr<GfxNode> record = RecordElement_(m_updateArgs, true);
    asRequestFailure([&] {
        CRequest* request = getRequest();
        if (request == nullptr) GFX_THROW(kRequestFailureCode, "リクエスト用クラスの取得に失敗しました。");
        // The answer of item_edit is not read, so success means only that no exception was thrown.
        request->item_edit(std::move(record));
    });
}
