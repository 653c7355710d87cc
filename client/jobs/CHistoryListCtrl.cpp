/*
 * Fills and keeps the job or log list table. UpdateList sends one SQL batch (server time plus the
 * job list query), splits the answer into the server time and rows, and either replaces the
 * model's rows or, for a differential log update, merges them. Around that it saves and restores
 * the selection and scroll, then looks up printer names it has not tried before. Column order and
 * widths live in the session config under kColumnOptionParent, one element per screen and view.
 * SaveLayout must run before the view changes, and ApplyLayout_/LoadLayout after it, so each view
 * keeps its own layout.
 */
#include "jobs/CHistoryListCtrl.h"

#include <QHeaderView>
#include <QScrollBar>
#include <chrono>

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CRequest.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"
#include "jobs/DetailStatus.h"
#include "shell/ClientSession.h"
#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

namespace {

constexpr const char* kUpdateFailedMessage = "ログ管理・ジョブ管理のリスト更新に失敗しました";
constexpr const char* kColumnOptionParent = "kelvane/ClientEnvConfig";

// Today's calendar date in local time, built from localtime_r; tm_year counts from 1900 and tm_mon
// from 0, hence the +1900 and +1.
std::chrono::year_month_day localToday() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace

CHistoryListCtrl::CHistoryListCtrl(ClientSession& session, JobScreenKind screen, QWidget* parent)
    : QTableView(parent), m_session(session), m_screen(screen), m_model(new JobListModel(screen, this)) {
    // The object name follows the screen kind: "jobList" for the job screen and "logList" for any
    // other.
    setObjectName(screen == JobScreenKind::Jobs ? "jobList" : "logList");
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of the font height plus 6 pixels, so rows do not resize to their content.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    ApplyLayout_();
}

std::string CHistoryListCtrl::StatusText(int status) { return detailStatusText(status); }

void CHistoryListCtrl::setView(JobView view) {
    // Setting the current view again does nothing, so no layout is saved and no query runs.
    if (view == m_model->view()) return;
    // The layout is saved under the old view's element before the model switches, because
    // SaveLayout names its element after m_model->view().
    SaveLayout();
    m_model->setView(view);
    ApplyLayout_();
    // The log's time column depends on the view: read everything again.
    RequestFullUpdate();
}

int CHistoryListCtrl::UpdateList(bool full) {
    // Only the log screen does differential updates, and only after a successful read has recorded
    // a server time; the job screen and any full request read everything.
    const bool differential = !full && m_screen == JobScreenKind::Log && m_lastUpdateTime.has_value();
    JobListRequest request;
    request.screen = m_screen;
    request.view = m_model->view();
    request.administrator = m_session.identity().isAdministrator();
    request.userObjectId = m_session.identity().userObjectId;
    request.today = localToday();
    // The stored log filter is read afresh on every update, so a filter stored on the filter page
    // takes effect on the next call.
    if (m_screen == JobScreenKind::Log) request.filter = LogFilter::Load(m_session.config());
    if (differential) request.since = m_lastUpdateTime;

    std::unique_ptr<GfxNodeEx> answer;
    try {
        // The server time query goes in the same batch as the list, so the time stored for the
        // next differential read comes from the same round trip as these rows.
        answer = m_session.request().execsql(CSqlBatch::Make({kServerTimeQuery, buildJobListQuery(request)}));
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl::UpdateList() :") + failure.getErrorMessage());
        answer.reset();
    }
    if (!answer) {
        CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl::UpdateList() :") + kUpdateFailedMessage);
        showError(kUpdateFailedMessage);
        return -1;
    }

    std::vector<JobRow> rows;
    std::optional<std::string> serverTime;
    JobRowReader reader;
    for (const GfxNode* record : CServerAnswer::Records(*answer)) {
        // The first record carrying LastUpdateTime is taken as the server time and skipped. Every
        // other record, including any later one with that attribute, is read as a job row.
        if (const std::string* time = record->getAttr("LastUpdateTime"); time != nullptr && !serverTime) {
            serverTime = *time;
            continue;
        }
        rows.push_back(reader.Read(*record));
    }

    // Selection and scroll are captured before the model changes, because the rows they refer to
    // may move or vanish.
    const SavedView saved = SaveView_();
    if (differential) {
        // A differential merge is capped by the filter's maximum count when logRowLimit yields
        // one, e.g. "500" caps the merged list at 500 rows; with no limit the merge is uncapped.
        const auto limit = logRowLimit(request.filter.maxCount);
        m_model->mergeRows(std::move(rows), limit ? std::optional<std::size_t>(std::stoul(*limit)) : std::nullopt);
    } else {
        m_model->setRows(std::move(rows));
    }
    // The time is kept only when the answer had one; otherwise the previous time stays and the
    // next differential read starts from there.
    if (serverTime) m_lastUpdateTime = serverTime;
    RestoreView_(saved);
    ResolvePrinterNames_();
    Q_EMIT countChanged(m_model->rowCount());
    // 0 on success, -1 after the error message when the query failed or gave no answer.
    return 0;
}

void CHistoryListCtrl::ResolvePrinterNames_() {
    std::set<long long> unknown;
    for (const JobRow& row : m_model->rows()) {
        const long long printer = row.printerObjectId();
        // A printer id is looked up at most once per list: ids the model already knows, and ids
        // tried before, are skipped. 0 means the row names no printer.
        if (printer != 0 && !m_model->knowsPrinter(printer) && m_printerLookupsTried.count(printer) == 0) {
            unknown.insert(printer);
        }
    }
    if (unknown.empty()) return;
    // Ids are marked as tried before the request, so a failing or throwing lookup is not repeated
    // on every update.
    m_printerLookupsTried.insert(unknown.begin(), unknown.end());
    try {
        // Deleted printers too: the log still names where its files went.
        const auto answer = m_session.request().item_list("printer", std::nullopt);
        if (!answer) return;
        std::map<long long, std::string> names;
        for (const GfxNode* printer : CServerAnswer::Records(*answer)) {
            names[CServerAnswer::ToLong(printer->getAttrOr("ObjectID"))] = printer->getAttrOr("PrinterID");
        }
        // The whole printer table's names go to the model, not just the unknown ids.
        m_model->setPrinterNames(std::move(names));
    } catch (const GfxException& failure) {
        CLIENT_LOG(EL_ERROR, std::string("CHistoryListCtrl::ResolvePrinterNames() :") + failure.getErrorMessage());
    }
}

std::vector<int> CHistoryListCtrl::SelectedRows_() const {
    std::vector<int> rows;
    // Without a selection model there is nothing selected, so the result is empty.
    if (selectionModel() == nullptr) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<JobRow> CHistoryListCtrl::SelectedDetails_() const {
    std::vector<JobRow> details;
    for (const int row : SelectedRows_()) {
        // One table row can stand for several details; each is copied out, so the result does not
        // depend on the model after it changes.
        for (const JobRow* detail : m_model->detailsOf(row)) details.push_back(*detail);
    }
    return details;
}

CHistoryListCtrl::SavedView CHistoryListCtrl::SaveView_() const {
    SavedView saved;
    // Rows are remembered by key, not by index, because a merge or reload can move them.
    for (const int row : SelectedRows_()) saved.selectedKeys.insert(m_model->rowKey(row));
    saved.scroll = verticalScrollBar()->value();
    return saved;
}

void CHistoryListCtrl::RestoreView_(const SavedView& saved) {
    // With nothing selected before, the current selection is left as it is. Otherwise it is
    // replaced by the rows whose keys match, each selected across all columns.
    if (!saved.selectedKeys.empty()) {
        QItemSelection selection;
        const int lastColumn = m_model->columnCount() - 1;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (saved.selectedKeys.count(m_model->rowKey(row)) != 0) {
                selection.select(m_model->index(row, 0), m_model->index(row, lastColumn));
            }
        }
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Scroll is restored as a raw scrollbar value, so it keeps the same pixel offset rather than
    // the same first row.
    verticalScrollBar()->setValue(saved.scroll);
}

void CHistoryListCtrl::ApplyLayout_() {
    const auto& columns = m_model->columns();
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        // Key columns (index below kJobKeyColumns) are always hidden. The others first get the
        // model's default width, which LoadLayout may then override.
        setColumnHidden(column, column < kJobKeyColumns);
        if (column >= kJobKeyColumns) setColumnWidth(column, columns[static_cast<std::size_t>(column)].width);
    }
    LoadLayout();
    // Stretching the last section is turned off after the layout is applied, so saved widths stay
    // exact.
    header->setStretchLastSection(false);
}

void CHistoryListCtrl::LoadLayout() {
    const std::string element =
        std::string(kColumnOptionParent) + "/" + columnOptionElement(m_screen, m_model->view());
    const GfxNode* saved = m_session.config().xml().document().getChild(element);
    // With no saved element for this screen and view, the defaults set by ApplyLayout_ stay.
    if (saved == nullptr) return;
    const auto& columns = m_model->columns();
    QHeaderView* header = horizontalHeader();
    // Saved columns are placed left to right, starting just after the hidden key columns. E.g.
    // saved order B, A puts B at visual position kJobKeyColumns and A at kJobKeyColumns + 1;
    // columns not named in the config follow them.
    int visualPosition = kJobKeyColumns;
    for (int i = 0; i < saved->getChildSize(); ++i) {
        const GfxNode* entry = saved->getChild(i);
        const std::string field = entry->getAttrOr("Field");
        for (int column = kJobKeyColumns; column < static_cast<int>(columns.size()); ++column) {
            // A saved Field that matches no column key is skipped, and its entry uses up no
            // position.
            if (field != columns[static_cast<std::size_t>(column)].key) continue;
            const long width = CServerAnswer::ToLong(entry->getAttrOr("Width"));
            // A missing, zero or negative width keeps the current width, but the column is still
            // moved.
            if (width > 0) setColumnWidth(column, static_cast<int>(width));
            header->moveSection(header->visualIndex(column), visualPosition++);
        }
    }
}

void CHistoryListCtrl::SaveLayout() {
    const std::string element =
        std::string(kColumnOptionParent) + "/" + columnOptionElement(m_screen, m_model->view());
    GfxNode& saved = m_session.config().xml().ensureElement(element);
    // The element is emptied and rewritten from scratch, so columns that are no longer shown do
    // not linger in the config.
    saved.clear();
    const auto& columns = m_model->columns();
    const QHeaderView* header = horizontalHeader();
    // Entries are written in visual order, which is the order LoadLayout reads them back in; the
    // widths are the current ones. The config is only changed in memory here.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < kJobKeyColumns) continue;
        GfxNode* entry = saved.spawn("Column");
        entry->setAttr("Field", columns[static_cast<std::size_t>(column)].key);
        entry->setAttr("Width", static_cast<long long>(columnWidth(column)));
    }
}

}  // namespace client
