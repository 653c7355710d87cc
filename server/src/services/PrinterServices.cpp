// getprinterlist, printerafterproclist, getfreesizeinfo, getpinfo, restartprinter,
// deletespooldata, precheck, checkvexel, getdulist.

#include <charconv>

#include "dav/GfxHex.h"
#include "db/ServerClock.h"
#include "db/Transaction.h"
#include "services/Retcode.h"
#include "services/ServerState.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

namespace {

// Detail states (t_detail.Status) that the printer services change.
constexpr int kStatusError = -1;
// Status -1 (error) details become 6 (waiting) on restart, and waiting or printing ones become 7
// (paused) on deletespooldata.
constexpr int kStatusWaiting = 6;
constexpr int kStatusPaused = 7;

// The whole text must be one decimal integer: "", "12a" and out-of-range values give nullopt,
// while a leading '-' is accepted.
std::optional<long long> numberOf(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void printerModels(ServiceCall& call, AnswerBuilder& answer) {
    GfxNode* list = answer.answer().spawn("PrinterList");
    // One Printer per configured model, in configuration order.
    for (const auto& model : call.server.config.models) list->spawn("Printer")->setAttr("Name", model.name);
}

// On an unknown model this fails the answer itself and returns null, so callers only need to
// return.
const config::PrinterModel* requestedModel(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* printer = call.request.getChild("Printer");
    const std::string name = printer ? printer->getAttrOr("name") : std::string{};
    const config::PrinterModel* model = call.server.config.findModel(name);
    if (!model) answer.fail(kNotFound, "プリンタ機種 \"" + name + "\" はこのサーバーにありません。");
    return model;
}

void afterProcCatalogue(ServiceCall& call, AnswerBuilder& answer) {
    const config::PrinterModel* model = requestedModel(call, answer);
    if (!model) return;
    GfxNode* list = answer.answer().spawn("PrinterAfterProcList");
    for (const auto& entry : model->afterProcs) {
        GfxNode* item = list->spawn("AfterProc");
        item->setAttr("groupname", entry.groupName);
        item->setAttr("id", entry.id);
        item->setAttr("direct", entry.direct);
        // Only the name is hex-dumped; the other attributes go as plain text.
        item->setAttr("name", gfxHexDump(entry.name));
    }
}

void freeSizes(ServiceCall& call, AnswerBuilder& answer) {
    const config::PrinterModel* model = requestedModel(call, answer);
    if (!model) return;
    GfxNode* list = answer.answer().spawn("FreeSizeList");
    for (const auto& size : model->freeSizes) {
        GfxNode* item = list->spawn("FreeSize");
        item->setAttr("PaperSize", size.paperSize);
        item->setAttr("SizeValueX", size.sizeX);
        item->setAttr("SizeValueY", size.sizeY);
        item->setAttr("BinID", size.binId);
        item->setAttr("TrayID", size.trayId);
        item->setAttr("FoldID", size.foldId);
    }
}

// A printer's state, read from its details: printing, error, paused or waiting.
std::string printerStatus(db::Connection& connection, const std::string& shortName) {
    // An aggregate query without GROUP BY, so it yields a row even when no detail matches. Column
    // 0 counts live t_printer rows with this PrinterID. Columns 1 to 3 count live details in
    // status 5, -1 and 7 among those printers' ObjectIDs.
    auto statement = connection.prepare(
        "SELECT (SELECT COUNT(*) FROM t_printer WHERE PrinterID = ?1 AND DeleteFlag = 0), "
        "SUM(d.Status = 5), SUM(d.Status = -1), SUM(d.Status = 7) FROM t_detail d "
        "WHERE d.DeleteFlag = 0 AND d.PrinterID IN "
        "(SELECT ObjectID FROM t_printer WHERE PrinterID = ?1 AND DeleteFlag = 0)");
    statement.bind(1, shortName);
    // With no live printer of that name the state is unknown (不明). After that the order decides:
    // printing beats error, which beats paused. One detail at 5 and one at -1 therefore reads 印刷中.
    if (!statement.step() || statement.columnInt(0) == 0) return "不明";
    if (statement.columnInt(1) > 0) return "印刷中";
    if (statement.columnInt(2) > 0) return "エラー";
    if (statement.columnInt(3) > 0) return "一時停止";
    return "待機中";
}

// The printer's state as people read it: its details' state, unless its device has
// something to say (a stopped queue, a hot folder that is gone, a device at work).
std::string withDevice(const std::string& fromDetails, const std::optional<spooler::DeviceCondition>& device) {
    if (!device) return fromDetails;
    // A device problem outranks every detail state; stopped chooses the 停止中 prefix, anything else
    // エラー.
    if (!device->problem.empty()) return (device->stopped ? "停止中：" : "エラー：") + device->problem;
    // A printing device only upgrades "waiting"; error and paused states from the details are
    // kept.
    if (device->printing && fromDetails == "待機中") return "印刷中";
    return fromDetails;
}

void printerStates(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* printers = nullptr;
    // The printer list is the request's first element child, whatever its name.
    for (int i = 0; i < call.request.getChildSize() && !printers; ++i) {
        if (call.request.getChild(i)->getType() == GfxNode::kElement) printers = call.request.getChild(i);
    }
    if (!printers) return answer.fail(kBadRequest, "プリンタの一覧がありません。");
    auto connection = call.server.database.acquire();
    GfxNode* list = answer.answer().spawn("PrinterStatusList");
    for (int i = 0; i < printers->getChildSize(); ++i) {
        const GfxNode* printer = printers->getChild(i);
        // Non-element children are skipped. Each element yields one Printer item whose name and
        // shortname both come from its shortname attribute.
        if (printer->getType() != GfxNode::kElement) continue;
        const std::string shortName = printer->getAttrOr("shortname");
        GfxNode* item = list->spawn("Printer");
        item->setAttr("name", shortName);
        item->setAttr("shortname", shortName);
        item->setAttr("ipaddress", printer->getAttrOr("ipaddress"));
        item->setAttr("status", withDevice(printerStatus(*connection, shortName),
                                           call.server.spooler.deviceCondition(shortName)));
    }
}

// Puts a printer's failed details back in the queue and its device back to work.
void restartPrinters(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* ids = call.request.getChild("PrinterIDList");
    if (!ids) return answer.fail(kBadRequest, "PrinterIDList がありません。");
    std::vector<long long> printerIds;
    // Every ID is checked before any update, so one non-numeric ID fails the answer with nothing
    // changed.
    for (int i = 0; i < ids->getChildSize(); ++i) {
        const GfxNode* id = ids->getChild(i);
        if (id->getType() != GfxNode::kElement) continue;
        const auto value = numberOf(id->getAttrOr("ID"));
        if (!value) return answer.fail(kBadRequest, "PrinterID の ID \"" + id->getAttrOr("ID") + "\" は数値ではありません。");
        printerIds.push_back(*value);
    }
    auto connection = call.server.database.acquire();
    // The detail reset is committed before the devices are resumed, so a device problem afterwards
    // does not undo it.
    db::Transaction transaction(call.server.database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare(
        "UPDATE t_detail SET Status = ?, ErrorCode = NULL, ErrorDetail = NULL, SendFlag = 0, RecvTime = ?, "
        "ModifyTime = ? WHERE DeleteFlag = 0 AND Status = ? AND PrinterID = ?");
    long long restarted = 0;
    for (long long printerId : printerIds) {
        // The time is taken per printer, and the statement is rebound each pass because reset
        // leaves it ready to run again.
        const std::string now = db::serverNow();
        statement.bind(1, static_cast<long long>(kStatusWaiting));
        statement.bind(2, now);
        statement.bind(3, now);
        statement.bind(4, static_cast<long long>(kStatusError));
        statement.bind(5, printerId);
        statement.step();
        // changes() counts the rows of this execution. A repeated ID adds 0 the second time, since
        // its error details are already waiting.
        restarted += connection->changes();
        statement.reset();
    }
    transaction.commit();
    answer.answer().setAttr("Count", restarted);
    // The devices take jobs again (a stopped CUPS queue is resumed); the details go out.
    std::string problems;
    for (long long printerId : printerIds) {
        const std::string problem = call.server.spooler.resumeDevice(printerId);
        // Problem texts are joined with spaces; they only add DeviceMessage and do not fail the
        // answer.
        if (!problem.empty()) problems += (problems.empty() ? "" : " ") + problem;
    }
    if (!problems.empty()) answer.answer().setAttr("DeviceMessage", gfxHexDump(problems));
}

// Takes the waiting and printing details of a printer (all printers when the id is
// empty), of one owner or of all, out of the queue: they become paused.
void deleteSpool(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* spool = call.request.getChild("DeleteSpool");
    if (!spool) return answer.fail(kBadRequest, "DeleteSpool がありません。");
    const std::string printer = spool->getAttrOr("PrinterID");
    const std::string owner = spool->getAttrOr("OwnerID");
    const auto printerId = numberOf(printer);
    const auto ownerId = numberOf(owner);
    // An empty attribute means "any", but a non-empty one must be numeric. PrinterID="" with
    // OwnerID="3" pauses owner 3's details on every printer.
    if ((!printer.empty() && !printerId) || (!owner.empty() && !ownerId)) {
        return answer.fail(kBadRequest, "PrinterID と OwnerID は数値で指定してください。");
    }
    auto connection = call.server.database.acquire();
    db::Transaction transaction(call.server.database, *connection, db::Transaction::Kind::Writing);
    auto statement = connection->prepare(
        "UPDATE t_detail SET Status = ?1, SendFlag = 0, RecvTime = NULL, EntryNo = NULL, MonitorTime = NULL, "
        "RestartPoint = 0, SortUnit = NULL, ModifyTime = ?2 "
        "WHERE DeleteFlag = 0 AND Status IN (2, 4, 5, 6, 9, 10, 11) "
        "AND (?3 IS NULL OR PrinterID = ?3) AND (?4 IS NULL OR OwnerID = ?4)");
    statement.bind(1, static_cast<long long>(kStatusPaused));
    statement.bind(2, db::serverNow());
    // A parameter left unbound is NULL in SQLite, which makes its "?3 IS NULL" test pass.
    if (printerId) statement.bind(3, *printerId);
    if (ownerId) statement.bind(4, *ownerId);
    statement.step();
    // Read before the commit, while it still reflects this UPDATE.
    const long long paused = connection->changes();
    transaction.commit();
    answer.answer().setAttr("Count", paused);
    // What is already at a device is taken back from it by the spooler.
    call.server.spooler.wake();
}

void preCheck(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* id = call.request.getChild("ObjectID");
    // The id is the element's text, not an attribute; a missing element and a non-numeric text
    // both fail.
    const auto objectId = id ? numberOf(id->getText()) : std::nullopt;
    if (!objectId) return answer.fail(kBadRequest, "ObjectID がありません。");
    auto connection = call.server.database.acquire();
    auto statement = connection->prepare("SELECT 1 FROM t_header WHERE ObjectID = ? AND DeleteFlag = 0");
    statement.bind(1, *objectId);
    // Only existence is checked: on success the answer carries nothing beyond its status.
    if (!statement.step()) answer.fail(kNotFound, "ヘッダ " + std::to_string(*objectId) + " はありません。");
}

}  // namespace

// None of these services require a session.
void registerPrinterServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    registry.add("PMSSV", "getprinterlist", Session::None, printerModels);
    registry.add("PMSSV", "printerafterproclist", Session::None, afterProcCatalogue);
    registry.add("PMSSV", "getfreesizeinfo", Session::None, freeSizes);
    registry.add("PMSSV", "getpinfo", Session::None, printerStates);
    registry.add("PMSSV", "restartprinter", Session::None, restartPrinters);
    registry.add("PMSSV", "deletespooldata", Session::None, deleteSpool);
    registry.add("PMSSV", "precheck", Session::None, preCheck);
    // No document server stands behind this reference server: both answer an empty list.
    registry.add("PMSSV", "checkvexel", Session::None, [](ServiceCall&, AnswerBuilder& answer) {
        answer.answer().spawn("VexelServer")->setAttr("Configured", "0");
    });
    registry.add("PMSSV", "getdulist", Session::None,
                 [](ServiceCall&, AnswerBuilder& answer) { answer.answer().spawn("RouterList"); });
}

}  // namespace tarnwickd::services
