#pragma once
// The rows of a job or log list, shown by file (one row per detail) or by department set
// (one row per job header, its details summed up). The model keeps the list's last
// answer: a full update replaces it, a differential one merges into it.

#include <QAbstractTableModel>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/JobListColumns.h"
#include "jobs/JobRow.h"

namespace client {

class JobListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit JobListModel(JobScreenKind screen, QObject* parent = nullptr);

    JobScreenKind screen() const { return m_screen; }
    JobView view() const { return m_view; }
    void setView(JobView view);
    const std::vector<JobColumn>& columns() const { return jobColumns(m_screen, m_view); }

    // Replaces every row (full update).
    void setRows(std::vector<JobRow> rows);
    // Merges changed rows into the kept ones by detail object id, keeps the log's order
    // (newest first) and at most `limit` rows (differential update).
    void mergeRows(std::vector<JobRow> rows, std::optional<std::size_t> limit);
    const std::vector<JobRow>& rows() const { return m_rows; }

    void setPrinterNames(std::map<long long, std::string> names);
    bool knowsPrinter(long long printerObjectId) const { return m_printerNames.count(printerObjectId) != 0; }

    // The details behind one row of the model, in list order.
    std::vector<const JobRow*> detailsOf(int row) const;
    // The object id that identifies a row: its detail's (by file) or its header's (by set).
    long long rowKey(int row) const;
    // The text a cell shows.
    std::string text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct DepartmentSet {
        long long headerObjectId = 0;
        std::vector<std::size_t> rows;
    };

    void Regroup_();
    std::string FieldText_(const JobRow& row, const JobColumn& column) const;
    std::string SetText_(const DepartmentSet& set, const JobColumn& column) const;
    std::string PrinterText_(const JobRow& row) const;

    JobScreenKind m_screen;
    JobView m_view = JobView::ByFile;
    std::vector<JobRow> m_rows;
    std::vector<DepartmentSet> m_sets;
    std::map<long long, std::string> m_printerNames;
};

}  // namespace client
