// searchquillonfile: the document-server search of the CSV search screen.
//   1. sign the user in (User, Pass);
//   2. read the condition: class (Category), first key (SearchAttr1, SearchType1,
//      SearchItti1), with SearchRelation AND/OR a second key, and a state (Status);
//   3. for each SearchInfomartion row (RowNumber, Retsu1, Retsu2) in order, the
//      entries that match, until the result limit: then the answer says where it
//      stopped (MoreResults) and the rows after it are not searched;
//   4. the answer and the three result lists (search/SearchAnswer.h).
// Problems of the request are refusals the client shows (QuillonReply.h).

#include <strings.h>

#include "db/Transaction.h"
#include "docstore/DocumentServices.h"
#include "docstore/DocumentStore.h"
#include "docstore/EntrySearch.h"
#include "docstore/KeyValues.h"
#include "docstore/QuillonReply.h"
#include "search/SearchAnswer.h"
#include "services/ServerState.h"
#include "sql/QueryDeadline.h"

namespace tarnwickd::services {

namespace {

using namespace docstore;

// Caps how many SearchInfomartion rows one request may carry; the count is checked before the
// condition is built, so a request with 1001 rows is refused without any search being run.
constexpr std::size_t kMaxRows = 1000;

// A problem of the condition, for people.
struct BadCondition {
    // The message the client shows; searchEntries passes it unchanged to answerRefusal.
    std::string text;
};

// Builds one key condition from the attributes suffixed with number ("1" or "2"): the alias must
// name an attribute of the class, a given SearchType must equal that attribute's type name, and
// the match kind must be one that parseMatchKind accepts for the attribute's type. Each failure
// throws BadCondition, which searchEntries turns into a refusal.
KeyCondition keyOf(const GfxNode& condition, const StoreClass& storeClass, const std::string& number) {
    const std::string alias = condition.getAttrOr("SearchAttr" + number);
    const StoreAttribute* attribute = storeClass.findAttribute(alias);
    if (!attribute) throw BadCondition{"検索キー \"" + alias + "\" はデータ分類 \"" + storeClass.alias + "\" にありません。"};
    const std::string type = condition.getAttrOr("SearchType" + number);
    // An empty SearchType skips the type check, so a client may name only the key and the match
    // kind.
    if (!type.empty() && type != dataTypeName(attribute->type)) {
        throw BadCondition{"検索キー \"" + alias + "\" のデータ型は " + std::string(dataTypeName(attribute->type)) +
                           " です（" + type + " ではありません）。"};
    }
    const std::string match = condition.getAttrOr("SearchItti" + number);
    const auto kind = search::parseMatchKind(match, attribute->type);
    if (!kind) throw BadCondition{"一致条件 \"" + match + "\" は検索キー \"" + alias + "\" には使えません。"};
    return {*attribute, *kind};
}

// The first key is always required; the second is read only when SearchRelation is given. The
// relation is compared without regard to case, so "or" and "Or" both select OR. An empty Status
// means any state; otherwise it must be one of the class's states.
EntryCondition conditionOf(db::Connection& connection, const GfxNode& condition) {
    const std::string category = condition.getAttrOr("Category");
    const auto storeClass = findClass(connection, category);
    if (!storeClass) throw BadCondition{"データ分類 \"" + category + "\" はありません。"};
    // Fields in declaration order: class id, class keys, first key, no second key, AND, any state;
    // the later steps overwrite the last three.
    EntryCondition entries{
        storeClass->id, storeClass->attributes, keyOf(condition, *storeClass, "1"), std::nullopt, false, {}};
    const std::string relation = condition.getAttrOr("SearchRelation");
    if (!relation.empty()) {
        if (strcasecmp(relation.c_str(), "AND") != 0 && strcasecmp(relation.c_str(), "OR") != 0) {
            throw BadCondition{"結合条件 \"" + relation + "\" は AND か OR です。"};
        }
        entries.second = keyOf(condition, *storeClass, "2");
        // Only OR sets either; AND leaves it false.
        entries.either = strcasecmp(relation.c_str(), "OR") == 0;
    }
    entries.status = condition.getAttrOr("Status");
    const auto& states = storeClass->states;
    if (!entries.status.empty() && std::find(states.begin(), states.end(), entries.status) == states.end()) {
        throw BadCondition{"状態 \"" + entries.status + "\" はデータ分類 \"" + storeClass->alias + "\" にありません。"};
    }
    return entries;
}

// Moves the key values out of the entry, so it may be called only once per entry. The size is
// copied only when withSize is set.
search::FoundFile foundFileOf(FoundEntry& entry, bool withSize) {
    StoredDrawing& drawing = entry.drawing;
    search::FoundFile file;
    file.fileName = drawing.fileName;
    file.documentNo = drawing.documentNo;
    file.planNo = drawing.fileName;
    // The viewer gets the last component of the display file when the drawing has one, else the
    // filed name.
    file.fileNameForViewer = drawing.displayFile ? drawing.displayFile->filename().string() : drawing.fileName;
    file.layoutItems = std::move(entry.keyValues);
    if (withSize) file.size = drawing.size;
    file.documentServer =
        search::DocumentServerIds{drawing.deploymentId, drawing.entryId, drawing.folderId, drawing.portraitType};
    return file;
}

// The condition is checked in full, and may be refused, before answerDone is called, so an answer
// is never both refused and done. One read transaction covers every row.
void searchEntries(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* condition = call.request.getChild("SearchQuillon");
    if (!condition) return answerRefusal(answer, kQuillonBadCondition, "SearchQuillon がありません。");
    // When sign-in fails, the function returns at once and the answer stays as signInOrRefuse left
    // it.
    if (!signInOrRefuse(call, answer, condition->getAttrOr("User"), condition->getAttrOr("Pass"))) return;
    auto connection = call.server.database.acquire();
    // One snapshot for every row: consistent, and cheaper than a transaction per statement.
    db::Transaction snapshot(call.server.database, *connection, db::Transaction::Kind::Reading);

    std::vector<const GfxNode*> rows;
    // Only children named SearchInfomartion are kept, in request order; that order is the order of
    // the result rows.
    for (int i = 0; i < condition->getChildSize(); ++i) {
        if (condition->getChild(i)->getName() == "SearchInfomartion") rows.push_back(condition->getChild(i));
    }
    // Optional because the search can only be built inside the try block: building its condition
    // may throw BadCondition.
    std::optional<EntrySearch> entries;
    try {
        if (rows.size() > kMaxRows) throw BadCondition{"一度に検索できるのは " + std::to_string(kMaxRows) + " 行までです。"};
        entries.emplace(*connection, conditionOf(*connection, *condition));
    } catch (const BadCondition& bad) {
        return answerRefusal(answer, kQuillonBadCondition, bad.text);
    }
    answerDone(answer);
    search::SearchAnswer result(answer.payloadXml());
    const bool withSize = condition->getAttrOr("GetPaperSize") != "1";
    const std::size_t limit = call.server.config.maxSearchResults;
    // Created once before the loop and alive until return, so it spans the searches of every row.
    const sql::QueryDeadline deadline(connection->raw(), call.server.config.queryTimeout);
    std::size_t total = 0;
    for (const GfxNode* row : rows) {
        const std::string rowNumber = row->getAttrOr("RowNumber");
        // Asks for one entry more than the room left, only to learn whether more exist: with limit
        // 100 and total 95 it asks for 6; if 6 come back, 95 + 6 > 100, the row is cut to 5 and
        // the answer is marked.
        auto found = entries->find(row->getAttrOr("Retsu1"), row->getAttrOr("Retsu2"), limit - total + 1);
        const bool cut = total + found.size() > limit;
        if (cut) found.resize(limit - total);
        total += found.size();
        std::vector<search::FoundFile> files;
        files.reserve(found.size());
        for (FoundEntry& entry : found) files.push_back(foundFileOf(entry, withSize));
        // The row that hits the limit is left out only when none of its entries fit: total 100 of
        // limit 100 asks for 1, finds 1, keeps 0, and adds no row, but the stop is still recorded
        // at this row.
        if (!cut || !files.empty()) result.addRow(rowNumber, row->getAttrOr("Retsu1"), files);
        if (cut) {
            // The stop is recorded with this row's number; the rows after it are not searched.
            result.markMoreResults(limit, &rowNumber);
            break;
        }
    }
    // The lists are written even when no row found anything.
    result.writeResultLists(call.server.resultLists);
}

}  // namespace

void registerDocumentSearchService(ServiceRegistry& registry) {
    registry.add("PMSSV", "searchquillonfile", ServiceRegistry::Session::None, whenCooperating(searchEntries));
}

}  // namespace tarnwickd::services
