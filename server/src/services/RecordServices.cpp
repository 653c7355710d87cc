// item_count, item_list, item_get, item_delete, item_real_delete, item_add, item_edit.

#include <charconv>

#include "db/Schema.h"
#include "db/Sqlite.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"
#include "sql/Boards.h"

namespace tarnwickd::services {

namespace {

// Both pointers point into the request tree and the table definitions; they are used only within
// the handler call.
struct BoardRequest {
    const GfxNode* board = nullptr;
    const db::TableDefinition* table = nullptr;
};

// The request's param-list/board and its table; fails the answer when either is missing.
std::optional<BoardRequest> boardOf(const GfxNode& request, AnswerBuilder& answer) {
    // Looked up by path, so board must sit directly under param-list.
    const GfxNode* board = request.getChild("param-list/board");
    if (!board) {
        answer.fail(kBadRequest, "param-list/board がありません。");
        return std::nullopt;
    }
    const std::string name = board->getAttrOr("name");
    // A board name with no table fails the answer, as does a missing name.
    const db::TableDefinition* table = sql::tableOfBoard(name);
    if (!table) {
        answer.fail(kBadRequest, "テーブル " + name + " はありません。");
        return std::nullopt;
    }
    return BoardRequest{board, table};
}

std::optional<long long> objectIdOf(const GfxNode& board, AnswerBuilder& answer) {
    const GfxNode* object = board.getChild("object");
    const std::string id = object ? object->getAttrOr("id") : std::string{};
    long long value = 0;
    // The whole id must be a decimal integer. A missing object element gives the empty id, which
    // fails here.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || error != std::errc() || end != id.data() + id.size()) {
        answer.fail(kBadRequest, "object の id \"" + id + "\" は ObjectID ではありません。");
        return std::nullopt;
    }
    return value;
}

// Only element children named "field" count. Their order is kept, and a repeated name gives a
// second pair.
sql::FieldValues fieldsOf(const GfxNode& object) {
    sql::FieldValues fields;
    for (int i = 0; i < object.getChildSize(); ++i) {
        const GfxNode* field = object.getChild(i);
        if (field->getType() == GfxNode::kElement && field->getName() == "field") {
            fields.emplace_back(field->getAttrOr("name"), field->getText());
        }
    }
    return fields;
}

// Runs a record operation, turning its failures into failure answers.
template <typename Operation>
void guarded(AnswerBuilder& answer, Operation&& operation) {
    try {
        operation();
    } catch (const sql::RecordError& error) {
        // Refused, Failed and TooLarge map to their own retcodes; any other kind becomes
        // kBadRequest.
        const int retcode = error.kind() == sql::RecordError::Kind::Refused    ? kRefused
                            : error.kind() == sql::RecordError::Kind::Failed   ? kSqlFailed
                            : error.kind() == sql::RecordError::Kind::TooLarge ? kLimitReached
                                                                               : kBadRequest;
        // fail also drops any rows list or get had already sent to answer.records(), so an answer
        // that fails partway delivers no partial records.
        answer.fail(retcode, error.what());
    } catch (const db::SqliteError& error) {
        answer.fail(kSqlFailed, std::string("データベースエラー: ") + error.what());
    }
}

void itemCount(ServiceCall& call, AnswerBuilder& answer) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    guarded(answer, [&] {
        // getAttr yields a pointer, so an absent filter reaches count as null.
        const long long count =
            call.server.records.count(*board->table, board->board->getAttr("filter"), call.caller());
        answer.answer().setText(std::to_string(count));
    });
}

void itemList(ServiceCall& call, AnswerBuilder& answer) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    guarded(answer, [&] {
        // Rows are written straight into the answer's record sink as they arrive.
        call.server.records.list(*board->table, board->board->getAttr("filter"), call.caller(), answer.records());
    });
}

void itemGet(ServiceCall& call, AnswerBuilder& answer) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    const auto objectId = objectIdOf(*board->board, answer);
    if (!objectId) return;
    guarded(answer, [&] { call.server.records.get(*board->table, *objectId, call.caller(), answer.records()); });
}

void deleteRecord(ServiceCall& call, AnswerBuilder& answer, bool removeRow) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    const auto objectId = objectIdOf(*board->board, answer);
    if (!objectId) return;
    guarded(answer, [&] {
        // item_real_delete passes true and removes the row; item_delete passes false and only
        // marks it deleted.
        const int changed = removeRow ? call.server.records.remove(*board->table, *objectId, call.caller())
                                      : call.server.records.markDeleted(*board->table, *objectId, call.caller());
        // Zero changed rows means no record with that ObjectID, reported inside guarded like the
        // other failures.
        if (changed == 0) answer.fail(kNotFound, "ObjectID " + std::to_string(*objectId) + " のレコードはありません。");
    });
}

void itemAdd(ServiceCall& call, AnswerBuilder& answer) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    // item_add needs an object element but no id, since the new ObjectID comes back as the answer
    // text.
    const GfxNode* object = board->board->getChild("object");
    if (!object) return answer.fail(kBadRequest, "board に object がありません。");
    guarded(answer, [&] {
        const long long objectId = call.server.records.add(*board->table, fieldsOf(*object), call.caller());
        answer.answer().setText(std::to_string(objectId));
    });
}

void itemEdit(ServiceCall& call, AnswerBuilder& answer) {
    const auto board = boardOf(call.request, answer);
    if (!board) return;
    const auto objectId = objectIdOf(*board->board, answer);
    if (!objectId) return;
    guarded(answer, [&] {
        const int changed = call.server.records.edit(*board->table, *objectId,
                                                     fieldsOf(*board->board->getChild("object")), call.caller());
        if (changed == 0) answer.fail(kNotFound, "ObjectID " + std::to_string(*objectId) + " のレコードはありません。");
    });
}

}  // namespace

// Every record service needs a session, so run has already resolved it and set the call's user
// before any of these handlers runs.
void registerRecordServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    registry.add("BBS", "item_count", Session::Required, itemCount);
    registry.add("BBS", "item_list", Session::Required, itemList);
    registry.add("BBS", "item_get", Session::Required, itemGet);
    registry.add("BBS", "item_delete", Session::Required,
                 [](ServiceCall& call, AnswerBuilder& answer) { deleteRecord(call, answer, false); });
    registry.add("BBS", "item_real_delete", Session::Required,
                 [](ServiceCall& call, AnswerBuilder& answer) { deleteRecord(call, answer, true); });
    registry.add("BBS", "item_add", Session::Required, itemAdd);
    registry.add("BBS", "item_edit", Session::Required, itemEdit);
}

}  // namespace tarnwickd::services
