/*
 * Lists every non-deleted printer with its count of error-status details, and restarts the
 * selected printers through the server. A restart runs in three steps: a yes/no question, a batch
 * query that refuses the restart if any selected printer still has details printing or awaiting
 * the printer, and then the restartPrinter request. After a successful restart, m_restarted is set
 * and the list is read again, so the counts reflect the restart. The table's row key is each
 * printer's ObjectID, which ties the displayed name to the ids sent to the server.
 */
#include "jobs/CDlgPrinterRestart.h"

#include <QItemSelectionModel>
#include <cstdio>
#include <map>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CRequest2.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"
#include "jobs/DetailStatus.h"
#include "shell/ClientSession.h"
#include "ui_CDlgPrinterRestart.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"
#include "widgets/TextTableModel.h"

namespace client {

namespace {

constexpr const char* kReadFailedMessage = "プリンタテーブルからのデータの取得に失敗しました。";
constexpr const char* kNoPrinterSelectedMessage = "プリンタ一覧リストを選択してください。";
constexpr const char* kRestartQuestion = "選択したプリンタを再開してもよろしいですか？";
constexpr const char* kRestartDoneMessage = "再開が完了しました。";
constexpr const char* kRestartFailedMessage = "プリンタ再開処理に失敗しました。";

// Counts non-deleted details in error status, grouped by PrinterID, leaving out rows whose
// PrinterID is -1. The query fits well within the 256-byte buffer.
std::string errorCountQuery() {
    char query[256];
    std::snprintf(query, sizeof query,
                  "select t_detail.PrinterID as PrinterID, count(*) as ErrCount from t_detail where DeleteFlag = 0 "
                  "AND Status = %d AND NOT PrinterID = %d GROUP BY PrinterID",
                  kStatusError, -1);
    return query;
}

// One query per selected row. SelIndex carries that row's index into the answer, so each count can
// be traced back to its table row. max(PrinterID) returns the printer id from an aggregate that
// has no GROUP BY.
std::string printingCountQuery(int index, long long printer) {
    char query[256];
    std::snprintf(query, sizeof query,
                  "select %d as SelIndex,count(*) as NotConvertCnt,max(PrinterID) as PrinterID from t_detail where "
                  "PrinterID=%lld AND status in (%d,%d) AND deleteflag=0 ",
                  index, printer, kStatusPrinting, kStatusAwaitingPrinter);
    return query;
}

}  // namespace

CDlgPrinterRestart::CDlgPrinterRestart(ClientSession& session, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_ui(std::make_unique<Ui::CDlgPrinterRestart>()),
      m_model(new TextTableModel({QStringLiteral("出力先（機器）"), QStringLiteral("エラー/停止ファイル数")}, this)) {
    m_ui->setupUi(this);
    m_ui->printerList->setModel(m_model);
    // Widens the name column; the count column keeps its default width.
    m_ui->printerList->setColumnWidth(0, 220);
    // The restart runs inside RunGuarded, not directly from the click handler.
    connect(m_ui->restartButton, &QPushButton::clicked, this,
            [this] { m_session.RunGuarded([this] { OnRestart_(); }); });
}

CDlgPrinterRestart::~CDlgPrinterRestart() = default;

bool CDlgPrinterRestart::Fill() {
    try {
        CRequest& request = m_session.request();
        const auto printerTable = request.item_list("printer", std::string("DeleteFlag = 0"));
        // Both reads must give an answer. If either is missing, or one throws, the dialog shows
        // the read error and Fill returns false.
        const auto counts = request.execsql(CSqlBatch::Make({errorCountQuery()}));
        if (printerTable && counts) {
            std::map<std::string, std::string> errors;
            for (const GfxNode* count : CServerAnswer::Records(*counts)) {
                // Error counts are keyed by t_detail's PrinterID and looked up by the printer's
                // ObjectID, so that PrinterID column holds the printer's ObjectID.
                errors[count->getAttrOr("PrinterID")] = count->getAttrOr("ErrCount");
            }
            std::vector<TextTableModel::Row> rows;
            for (const GfxNode* printer : CServerAnswer::Records(*printerTable)) {
                const std::string id = printer->getAttrOr("ObjectID");
                const auto error = errors.find(id);
                // E.g. a printer with ObjectID "3" and PrinterID "PLOTTER-A", with errors {"3":
                // "2"}, gives the row "PLOTTER-A", "2" with key "3". A printer with no error rows
                // shows "0".
                rows.push_back({{QString::fromStdString(printer->getAttrOr("PrinterID")),
                                 QString::fromStdString(error != errors.end() ? error->second : "0")},
                                id});
            }
            m_model->setRows(std::move(rows));
            return true;
        }
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CDlgPrinterRestart::OnInitDialog() :") + failure.getErrorMessage());
    }
    showError(kReadFailedMessage);
    return false;
}

bool CDlgPrinterRestart::CheckNothingPrinting_(const std::vector<int>& rows) {
    std::vector<std::string> queries;
    queries.reserve(rows.size());
    for (const int row : rows) {
        // The model key is the printer's ObjectID text, turned into a number for the query.
        queries.push_back(printingCountQuery(row, CServerAnswer::ToLong(m_model->row(row).key)));
    }
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = m_session.request().execsql(CSqlBatch::Make(queries));
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CDlgPrinterRestart::OnRestart() :") + failure.getErrorMessage());
    }
    // A thrown error and an empty answer both end in the read error, and the restart is refused.
    if (!answer) {
        showError(kReadFailedMessage);
        return false;
    }
    for (const GfxNode* count : CServerAnswer::Records(*answer)) {
        const long printing = CServerAnswer::ToLong(count->getAttrOr("NotConvertCnt"));
        // Only a positive count blocks. The first printer found busy stops the check with a
        // warning that names it.
        if (printing <= 0) continue;
        const int row = static_cast<int>(CServerAnswer::ToLong(count->getAttrOr("SelIndex")));
        // Uses the table's display name when SelIndex is a valid row. Otherwise it falls back to
        // the PrinterID from the answer.
        const std::string name = row >= 0 && row < m_model->rowCount() ? m_model->row(row).cells.at(0).toStdString()
                                                                        : count->getAttrOr("PrinterID");
        showWarning("出力先（機器）[" + name + "]は、印刷中ファイルが" + std::to_string(printing) +
                    "件ある為、再開することができません。");
        return false;
    }
    return true;
}

void CDlgPrinterRestart::OnRestart_() {
    std::vector<int> rows;
    for (const QModelIndex& index : m_ui->printerList->selectionModel()->selectedRows()) rows.push_back(index.row());
    // Sorted so the ids and the logged list follow the table order, whatever order the rows were
    // selected in.
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) {
        showWarning(kNoPrinterSelectedMessage);
        return;
    }
    // The question comes before the busy check, so declining sends no query.
    if (!askYesNo(kRestartQuestion) || !CheckNothingPrinting_(rows)) return;

    std::vector<long> ids;
    std::string logged;
    for (const int row : rows) {
        ids.push_back(CServerAnswer::ToLong(m_model->row(row).key));
        // Builds a comma list of ObjectIDs for the log, e.g. rows with keys "3" and "5" give
        // "3,5".
        logged += (logged.empty() ? "" : ",") + m_model->row(row).key;
    }
    CLIENT_LOG(EL_INFO, "restartPrinter() :プリンタ再開を実行。  PrinterID ： " + logged);
    if (!m_session.NewRequest2()->restartPrinter(ids)) {
        showError(kRestartFailedMessage);
        return;
    }
    m_restarted = true;
    showInformation(kRestartDoneMessage);
    // Reads the list again so the counts show the restart; a failed reread shows its own error.
    Fill();
}

}  // namespace client
