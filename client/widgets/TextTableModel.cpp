/*
 * Serves rows of texts and column titles to Qt views as a flat, read-only table. Only the
 * invisible root has rows. setRows replaces all rows inside a model reset.
 */
#include "widgets/TextTableModel.h"

namespace client {

TextTableModel::TextTableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}

void TextTableModel::setRows(std::vector<Row> rows) {
    // The reset brackets the swap so that attached views drop their old indexes before the rows
    // change.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // row() uses at(), so an out-of-range index throws. Valid indexes from this model stay within
    // m_rows.
    const QStringList& cells = row(index.row()).cells;
    // A row with fewer cells than titles shows empty cells instead of failing.
    return index.column() < cells.size() ? QVariant(cells.at(index.column())) : QVariant();
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_titles.size()) return {};
    return m_titles.at(section);
}

}  // namespace client
