// execsql, execsqltransaction, getprinttypecount.

#include "db/ServerClock.h"
#include "db/Transaction.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

namespace {

// The statements of every Sql element under the request, in document order (the
// clients nest them in SqlList, sometimes inside a nameless holder).
bool collectStatements(const GfxNode& node, std::vector<std::string>& statements) {
    for (int i = 0; i < node.getChildSize(); ++i) {
        const GfxNode* child = node.getChild(i);
        if (child->getType() != GfxNode::kElement) continue;
        if (child->getName() == "Sql") {
            const std::string* value = child->getAttr("value");
            if (!value) return false;
            statements.push_back(*value);
        } else if (!collectStatements(*child, statements)) {
            return false;
        }
    }
    return true;
}

void runBatch(ServiceCall& call, AnswerBuilder& answer, sql::BatchMode mode) {
    std::vector<std::string> statements;
    if (!collectStatements(call.request, statements)) {
        return answer.fail(kBadRequest, "value 属性のない Sql 要素があります。");
    }
    const auto result = call.server.batches.run(statements, mode);
    if (!result.ok()) {
        return answer.fail(result.failure == sql::BatchFailure::Refused ? kRefused : kSqlFailed, result.message);
    }
    answer.addRecords(result.rows);
    // Registration, pause, cancel and resume all arrive as batches: the spooler looks.
    call.server.spooler.wake();
}

void printTypeCounter(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* printType = call.request.getChild("PrintType");
    const std::string* name = printType ? printType->getAttr("TypeName") : nullptr;
    if (!name) return answer.fail(kBadRequest, "PrintType の TypeName がありません。");

    auto connection = call.server.database.acquire();
    db::Transaction transaction(call.server.database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare(
        "UPDATE t_printtype SET Counter = COALESCE(Counter, 0) + 1, ModifyTime = ? "
        "WHERE ObjectID = (SELECT ObjectID FROM t_printtype WHERE PrintTypeID = ? AND DeleteFlag = 0 "
        "ORDER BY ObjectID LIMIT 1) RETURNING Counter");
    statement.bind(1, db::serverNow());
    statement.bind(2, *name);
    if (!statement.step()) {
        return answer.fail(kUnknownName, "出図種別 \"" + *name + "\" は存在しないか削除されています。");
    }
    const long long counter = statement.columnInt(0);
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
    registry.add("BBS", "execsql", Session::Required, [](ServiceCall& call, AnswerBuilder& answer) {
        runBatch(call, answer, sql::BatchMode::KeepEarlier);
    });
    registry.add("BBS", "execsqltransaction", Session::Required, [](ServiceCall& call, AnswerBuilder& answer) {
        runBatch(call, answer, sql::BatchMode::AllOrNothing);
    });
    registry.add("BBS", "getprinttypecount", Session::Required, printTypeCounter);
}

}  // namespace tarnwickd::services
