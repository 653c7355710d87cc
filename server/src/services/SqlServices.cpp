// execsql, execsqltransaction, getprinttypecount.

#include "db/ServerClock.h"
#include "db/Transaction.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

namespace {

// The statements of every Sql element under the request, in document order (the
// clients nest them in SqlList, sometimes inside a nameless holder). Walked with a list
// of its own rather than by recursion: the nesting is the sender's to choose.
bool collectStatements(const GfxNode& request, std::vector<std::string>& statements) {
    // Each entry is a node and the index of its next child to visit; the request itself is the
    // root.
    std::vector<std::pair<const GfxNode*, int>> open{{&request, 0}};
    while (!open.empty()) {
        // Rebound on every turn, because emplace_back below may move the vector's elements.
        auto& [node, next] = open.back();
        if (next >= node->getChildSize()) {
            open.pop_back();
            continue;
        }
        const GfxNode* child = node->getChild(next++);
        if (child->getType() != GfxNode::kElement) continue;
        // An Sql element is not descended into, so anything nested inside it is ignored.
        if (child->getName() == "Sql") {
            const std::string* value = child->getAttr("value");
            // One Sql without a value fails the whole request before any statement runs.
            if (!value) return false;
            statements.push_back(*value);
        } else {
            open.emplace_back(child, 0);
        }
    }
    return true;
}

int retcodeOf(sql::BatchFailure failure) {
    switch (failure) {
        case sql::BatchFailure::Refused:
            return kRefused;
        case sql::BatchFailure::TooLarge:
            return kLimitReached;
        // Every other failure kind becomes kSqlFailed.
        default:
            return kSqlFailed;
    }
}

void runBatch(ServiceCall& call, AnswerBuilder& answer, sql::BatchMode mode) {
    std::vector<std::string> statements;
    if (!collectStatements(call.request, statements)) {
        return answer.fail(kBadRequest, "value 属性のない Sql 要素があります。");
    }
    const auto result = call.server.batches.run(statements, mode, call.caller(), answer.records());
    // On failure the spooler is not woken.
    if (!result.ok()) return answer.fail(retcodeOf(result.failure), result.message);
    // Registration, pause, cancel and resume all arrive as batches: the spooler looks.
    call.server.spooler.wake();
}

void printTypeCounter(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* printType = call.request.getChild("PrintType");
    const std::string* name = printType ? printType->getAttr("TypeName") : nullptr;
    if (!name) return answer.fail(kBadRequest, "PrintType の TypeName がありません。");

    auto connection = call.server.database.acquire();
    // The transaction is committed only on the path where a row was updated.
    db::Transaction transaction(call.server.database, *connection, db::Transaction::Kind::Writing);
    // Only the live row with the lowest ObjectID for that PrintTypeID is updated. COALESCE makes a
    // NULL counter start at 0, so the first call returns 1, and a Counter of 41 returns 42.
    auto statement = connection->prepare(
        "UPDATE t_printtype SET Counter = COALESCE(Counter, 0) + 1, ModifyTime = ? "
        "WHERE ObjectID = (SELECT ObjectID FROM t_printtype WHERE PrintTypeID = ? AND DeleteFlag = 0 "
        "ORDER BY ObjectID LIMIT 1) RETURNING Counter");
    statement.bind(1, db::serverNow());
    statement.bind(2, *name);
    // No row came back, so no live print type has that name.
    if (!statement.step()) {
        return answer.fail(kUnknownName, "出図種別 \"" + *name + "\" は存在しないか削除されています。");
    }
    const long long counter = statement.columnInt(0);
    // The statement is stepped until it reports no more rows, so it has finished before the
    // commit.
    while (statement.step()) {
    }
    transaction.commit();
    GfxNode* element = answer.answer().spawn("PrintType");
    element->setAttr("TypeName", *name);
    element->setAttr("Counter", counter);
}

}  // namespace

void registerSqlServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    // execsql and execsqltransaction differ only in the BatchMode handed to runBatch.
    registry.add("BBS", "execsql", Session::Required, [](ServiceCall& call, AnswerBuilder& answer) {
        runBatch(call, answer, sql::BatchMode::KeepEarlier);
    });
    registry.add("BBS", "execsqltransaction", Session::Required, [](ServiceCall& call, AnswerBuilder& answer) {
        runBatch(call, answer, sql::BatchMode::AllOrNothing);
    });
    registry.add("BBS", "getprinttypecount", Session::Required, printTypeCounter);
}

}  // namespace tarnwickd::services
