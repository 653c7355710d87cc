/*
 * Holds the list's detail rows and, in the department-set view, a grouping of them by header, and
 * computes each cell's text on request. setRows, mergeRows and setView change rows or view inside
 * a model reset and then call Regroup_, because each set stores positions into m_rows that any
 * reorder or resize would make stale. Cell text comes from FieldText_ for one detail or from
 * SetText_ for a set, and printer names come from the map given by setPrinterNames.
 */
#include "jobs/JobListModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <unordered_map>

#include "jobcore/CServerAnswer.h"
#include "jobs/DetailStatus.h"

namespace client {

namespace {

constexpr std::size_t kSecondsLength = 19;  // "YYYY/MM/DD HH:MM:SS"

// "2024/01/02 03:04:05.678" becomes its first 19 characters; a shorter text, or one without a '.'
// at position 19, is returned as it is.
std::string withoutMilliseconds(const std::string& time) {
    return time.size() > kSecondsLength && time[kSecondsLength] == '.' ? time.substr(0, kSecondsLength) : time;
}

// The log's order: newest job first, then the highest detail first.
bool logOrder(const JobRow& a, const JobRow& b) {
    // Entry times are compared as strings, which orders them by time only while they all share the
    // same fixed layout.
    const int byTime = a[JobField::EntryTime].compare(b[JobField::EntryTime]);
    if (byTime != 0) return byTime > 0;
    return a.detailObjectId > b.detailObjectId;
}

// The state a department set shows: the one that most needs attention.
int setStatus(const std::vector<const JobRow*>& rows) {
    // Earlier entries win: a set with one errored detail and nine printed ones shows the error's
    // state.
    static const int kUrgency[] = {kStatusError,       kStatusPrinting,  kStatusAwaitingPrinter, kStatusConverting,
                                   kStatusConverted,   kStatusPaused,    kStatusQueued,          kStatusWaiting,
                                   kStatusScheduled,   kStatusPrinted,   kStatusCancelled};
    for (const int status : kUrgency) {
        for (const JobRow* row : rows) {
            if (row->status == status) return status;
        }
    }
    // A set whose states are all outside the list shows its first detail's state.
    return rows.empty() ? 0 : rows.front()->status;
}

}  // namespace

JobListModel::JobListModel(JobScreenKind screen, QObject* parent) : QAbstractTableModel(parent), m_screen(screen) {}

void JobListModel::setView(JobView view) {
    if (view == m_view) return;
    beginResetModel();
    m_view = view;
    Regroup_();
    endResetModel();
}

void JobListModel::setRows(std::vector<JobRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    Regroup_();
    endResetModel();
}

void JobListModel::mergeRows(std::vector<JobRow> rows, std::optional<std::size_t> limit) {
    beginResetModel();
    std::unordered_map<long long, std::size_t> byDetail;
    byDetail.reserve(m_rows.size());
    // Maps each kept detail object id to its position, so an incoming row replaces its earlier
    // copy instead of being added twice.
    for (std::size_t i = 0; i < m_rows.size(); ++i) byDetail.emplace(m_rows[i].detailObjectId, i);
    for (JobRow& row : rows) {
        const auto known = byDetail.find(row.detailObjectId);
        if (known != byDetail.end()) {
            m_rows[known->second] = std::move(row);
        } else {
            // A new row is entered in the map as well, so a later duplicate in the same batch
            // overwrites it.
            byDetail.emplace(row.detailObjectId, m_rows.size());
            m_rows.push_back(std::move(row));
        }
    }
    // Re-sorts newest first after the merge; stable, so rows with equal keys keep their relative
    // order.
    std::stable_sort(m_rows.begin(), m_rows.end(), logOrder);
    // Truncation drops the tail, the oldest rows: with limit 1000 and 1003 rows after a merge, the
    // last three go.
    if (limit && m_rows.size() > *limit) m_rows.resize(*limit);
    Regroup_();
    endResetModel();
}

void JobListModel::setPrinterNames(std::map<long long, std::string> names) {
    m_printerNames = std::move(names);
    // Only the printer column depends on the names, but the whole table is reported changed;
    // m_rows not being empty guarantees at least one model row in either view.
    if (!m_rows.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void JobListModel::Regroup_() {
    m_sets.clear();
    // In the by-file view m_sets stays empty and rows map directly onto m_rows.
    if (m_view != JobView::ByDepartmentSet) return;
    std::unordered_map<long long, std::size_t> byHeader;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Sets follow the order in which their headers first appear in m_rows, and each set's rows
        // keep list order; a set exists only once it holds a row, so no set is empty.
        const auto [position, added] = byHeader.emplace(m_rows[i].headerObjectId, m_sets.size());
        if (added) m_sets.push_back({m_rows[i].headerObjectId, {}});
        m_sets[position->second].rows.push_back(i);
    }
}

std::vector<const JobRow*> JobListModel::detailsOf(int row) const {
    std::vector<const JobRow*> details;
    // Out-of-range rows give an empty list, which data() treats as "no error".
    if (row < 0 || row >= rowCount()) return details;
    if (m_view == JobView::ByFile) {
        details.push_back(&m_rows[static_cast<std::size_t>(row)]);
        return details;
    }
    for (const std::size_t index : m_sets[static_cast<std::size_t>(row)].rows) details.push_back(&m_rows[index]);
    return details;
}

long long JobListModel::rowKey(int row) const {
    // Out-of-range rows give 0.
    if (row < 0 || row >= rowCount()) return 0;
    return m_view == JobView::ByFile ? m_rows[static_cast<std::size_t>(row)].detailObjectId
                                     : m_sets[static_cast<std::size_t>(row)].headerObjectId;
}

std::string JobListModel::PrinterText_(const JobRow& row) const {
    const long long printer = row.printerObjectId();
    // A printer object id of 0 shows an empty cell.
    if (printer == 0) return {};
    const auto name = m_printerNames.find(printer);
    // Until a name for the printer is known, the cell shows the raw PrinterID text.
    return name != m_printerNames.end() ? name->second : row[JobField::PrinterID];
}

std::string JobListModel::FieldText_(const JobRow& row, const JobColumn& column) const {
    switch (column.kind) {
        case JobColumnKind::Status: {
            std::string statusText = detailStatusText(row.status);
            // The error detail is appended only per file; a set shows only the state's text.
            if (row.status == kStatusError && m_view == JobView::ByFile) {
                statusText += ":" + row[JobField::ErrorDetail];
            }
            return statusText;
        }
        case JobColumnKind::Printer: return PrinterText_(row);
        case JobColumnKind::Time: return withoutMilliseconds(row[column.field]);
        case JobColumnKind::Field:
        case JobColumnKind::FileCount:
        case JobColumnKind::CopiesSum: break;
    }
    // Field, FileCount and CopiesSum fall back to the raw field, which only the set view
    // overrides.
    return row[column.field];
}

std::string JobListModel::SetText_(const DepartmentSet& set, const JobColumn& column) const {
    std::vector<const JobRow*> members;
    // Regroup_ never creates an empty set, so members.front() below always has a detail.
    for (const std::size_t index : set.rows) members.push_back(&m_rows[index]);
    switch (column.kind) {
        case JobColumnKind::Status: return detailStatusText(setStatus(members));
        case JobColumnKind::FileCount: return std::to_string(members.size());
        case JobColumnKind::CopiesSum: {
            long total = 0;
            // Each detail's copies text is converted with CServerAnswer::ToLong before it is
            // summed.
            for (const JobRow* row : members) total += CServerAnswer::ToLong((*row)[column.field]);
            return std::to_string(total);
        }
        case JobColumnKind::Printer: {
            // One printer for the set, or none named when its files go to several.
            std::string first = PrinterText_(*members.front());
            for (const JobRow* row : members) {
                if (PrinterText_(*row) != first) return {};
            }
            return first;
        }
        case JobColumnKind::Field:
        case JobColumnKind::Time: break;
    }
    // Plain fields and times of a set are taken from its first detail in list order.
    return FieldText_(*members.front(), column);
}

std::string JobListModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    const JobColumn& spec = columns()[static_cast<std::size_t>(column)];
    if (m_view == JobView::ByFile) return FieldText_(m_rows[static_cast<std::size_t>(row)], spec);
    return SetText_(m_sets[static_cast<std::size_t>(row)], spec);
}

int JobListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(m_view == JobView::ByFile ? m_rows.size() : m_sets.size());
}

int JobListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant JobListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(text(index.row(), index.column()));
    if (role == Qt::BackgroundRole) {
        const auto details = detailsOf(index.row());
        const bool failed = std::any_of(details.begin(), details.end(),
                                        [](const JobRow* row) { return row->status == kStatusError; });
        // A row is tinted pale red when any of its details is in the error state; every other role
        // and case yields an empty variant.
        if (failed) return QBrush(QColor(255, 220, 220));
    }
    return {};
}

QVariant JobListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return {};
    }
    // Titles are stored as UTF-8 literals, hence fromUtf8.
    return QString::fromUtf8(columns()[static_cast<std::size_t>(section)].title);
}

}  // namespace client
