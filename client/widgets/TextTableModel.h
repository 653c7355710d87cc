#pragma once
// A read-only table of texts with column titles: the model behind the small lists of
// the client's dialogs (device state, printer restart). Each row may carry a key that
// the dialog uses to act on it (a printer's object id, for example).

#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

namespace client {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QStringList cells;
        std::string key;
    };

    explicit TextTableModel(QStringList titles, QObject* parent = nullptr);

    void setRows(std::vector<Row> rows);
    const Row& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
    std::vector<Row> m_rows;
};

}  // namespace client
