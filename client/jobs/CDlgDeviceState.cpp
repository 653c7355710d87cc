/*
 * Shows the state of every non-deleted printer. Fill reads the printer table, turns each record
 * into a Printer element that carries its id as shortname and its IpAddress, and passes that list
 * to the printer-information request. Each element under the answer's PrinterStatusList becomes
 * one row, "name(status)", keyed by name. Any failure along the way ends in a single error message
 * and a false result.
 */
#include "jobs/CDlgDeviceState.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CServerAnswer.h"
#include "shell/ClientSession.h"
#include "ui_CDlgDeviceState.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"
#include "widgets/TextTableModel.h"

namespace client {

namespace {

constexpr const char* kFailedMessage = "プリンタ情報の取得に失敗しました。";

}  // namespace

CDlgDeviceState::CDlgDeviceState(ClientSession& session, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_ui(std::make_unique<Ui::CDlgDeviceState>()),
      m_model(new TextTableModel({QStringLiteral("出力先（機器）")}, this)) {
    m_ui->setupUi(this);
    m_ui->deviceList->setModel(m_model);
}

CDlgDeviceState::~CDlgDeviceState() = default;

bool CDlgDeviceState::Fill() {
    // Stays empty unless the printer read and the information request both return an answer.
    std::unique_ptr<GfxNodeEx> states;
    try {
        const auto printers = m_session.request().item_list("printer", std::string("DeleteFlag = 0"));
        if (printers) {
            GfxNode list(GfxNode::kElement, "PrinterList");
            for (const GfxNode* printer : CServerAnswer::Records(*printers)) {
                GfxNode* entry = list.spawn("Printer");
                entry->setAttr("shortname", printer->getAttrOr("PrinterID"));
                entry->setAttr("ipaddress", printer->getAttrOr("IpAddress"));
            }
            states = m_session.NewRequest2()->getPrinterInfo(list);
        }
    } catch (const GfxException& failure) {
        // A thrown error is logged and then handled like a missing answer below.
        CLIENT_LOG(EL_ERROR, std::string("CDlgDeviceState::OnInitDialog() :") + failure.getErrorMessage());
    }
    // A missing answer and an answer without PrinterStatusList give the same message and false.
    const GfxNode* list = states ? states->getChild("wps/answer/PrinterStatusList") : nullptr;
    if (list == nullptr) {
        showError(kFailedMessage);
        return false;
    }
    std::vector<TextTableModel::Row> rows;
    for (int i = 0; i < list->getChildSize(); ++i) {
        const GfxNode* printer = list->getChild(i);
        // Only element children become rows.
        if (printer->getType() != GfxNode::kElement) continue;
        // E.g. name "PLOTTER-A" with status "x" shows as "PLOTTER-A(x)", and the row's key is
        // "PLOTTER-A".
        rows.push_back({{QStringLiteral("%1(%2)").arg(QString::fromStdString(printer->getAttrOr("name")),
                                                      QString::fromStdString(printer->getAttrOr("status")))},
                        printer->getAttrOr("name")});
    }
    // Replaces every row, so calling Fill again refreshes the list instead of adding to it.
    m_model->setRows(std::move(rows));
    return true;
}

}  // namespace client
