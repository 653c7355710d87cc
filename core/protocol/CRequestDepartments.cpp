// The printers of departments: for each department, its rows of group_printer, and
// for each of those the printer row itself.

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/DIzizSystemLogStream.h"
#include "protocol/ProtocolMessages.h"
#include "protocol/RecordAnswers.h"
#include "protocol/SqlLiteral.h"

namespace {

// "-1" marks a department slot without a printer.
constexpr std::string_view kNoPrinter = "-1";

// Accepts either the ObjectIDList node itself or a node holding one as a direct child.
const GfxNode* objectIdListOf(const GfxNode& departments) {
    return departments.getName() == "ObjectIDList" ? &departments : departments.getChild("ObjectIDList");
}

}  // namespace

std::unique_ptr<GfxNodeEx> CRequest::getPrinterInfoFromGroupObjectID(const GfxNode* departmentList) {
    DIZIZ_SYSLOG(EL_DEBUG) << "CRequest::getPrinterInfoFromGroupObjectID() :部署情報から所属プリンタの全情報を取得";
    // A null list returns null without any exchange.
    if (departmentList == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << "引数エラー：[pGroupObjectIDList == NULL]";
        return nullptr;
    }
    // The Result document is built first, so a list without ObjectIDList returns an empty Result
    // rather than null.
    auto result = std::make_unique<GfxNodeEx>(GfxNode::kDocument);
    GfxNode* collected = result->spawn("Result");
    const GfxNode* ids = objectIdListOf(*departmentList);
    if (ids == nullptr) return result;

    try {
        for (int i = 0; i < ids->getChildSize(); ++i) {
            // A child without a value attribute, or with a value that is not a whole number,
            // aborts with null. Printers already collected for earlier departments are dropped.
            const std::string* departmentId = ids->getChild(i)->getAttr("value");
            // Only a number may stand unquoted in the filter.
            if (departmentId == nullptr || !jobcore_protocol::isWholeNumber(*departmentId)) {
                DIZIZ_SYSLOG(EL_ERROR) << "引数エラー：[pGroupObjectIDList内の子ノード取得失敗]";
                return nullptr;
            }
            CollectDepartmentPrinters_(*departmentId, *collected);
        }
    } catch (GfxException& caught) {
        jobcore_protocol::logLostConnection(caught);
        MarkCommunicationFailure_();
        GFX_THROW(10000, jobcore_protocol::kListFailed);
    }
    return result;
}

void CRequest::CollectDepartmentPrinters_(const std::string& departmentId, GfxNode& result) {
    // Every BoardRequest_ takes the table lock by itself, so each department and each printer
    // lookup is a separate locked exchange.
    const auto printerSlots = BoardRequest_("item_list", "group_printer", "DeleteFlag=0 AND GroupID=" + departmentId,
                                     OnLostConnection::Propagate, jobcore_protocol::kListFailed);
    for (const GfxNode* printerSlot : jobcore_protocol::recordRows(*printerSlots)) {
        const std::string printerId = printerSlot->getAttrOr("PrinterID");
        // A slot holding "-1" has no printer and is skipped silently.
        if (printerId == kNoPrinter) continue;
        // A non-numeric PrinterID is logged and skipped, since it would otherwise stand unquoted
        // in the filter.
        if (!jobcore_protocol::isWholeNumber(printerId)) {
            DIZIZ_SYSLOG(EL_WARNING) << "CRequest::getPrinterInfoFromGroupObjectID() :PrinterID=" << printerId
                                     << " は数値ではありません。GroupID=" << departmentId;
            continue;
        }
        auto printers = BoardRequest_("item_list", "printer", "DeleteFlag=0 AND ObjectID=" + printerId,
                                      OnLostConnection::Propagate, jobcore_protocol::kListFailed);
        for (GfxNode* printer : jobcore_protocol::recordRows(*printers)) {
            // Each printer row is detached from its answer and appended to result. Rows come
            // department by department, in slot order.
            result.add(printer->getParent()->del(printer, false));
        }
    }
}
