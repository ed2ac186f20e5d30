#pragma once

#include "data/GoodsRow.h"

#include <QAbstractTableModel>
#include <vector>

namespace ui {

/// The rows of the goods list: display texts only, converted once when the rows were read and
/// kept in the compact store. Column 0 (the goods code) can be edited in place; the edit is
/// kept as typed and is what later readers of the row get. All other columns are read only.
/// A cell the look-up could not read shows empty.
/// All member functions are to be called from the UI thread only.
class GoodsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GoodsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /// The text of a cell, 0 <= row < rowCount(); empty text outside.
    QString text(int row, int column) const { return m_rows.text(row, column); }
    /// The columns of @p row that the look-up could not read (bit c for column c).
    quint32 unreadable(int row) const { return m_rows.unreadable(row); }
    /// The thirteen goods columns of row @p i, 0 <= i < rowCount().
    data::GoodsRow row(int i) const;
    const data::GoodsRows &rows() const { return m_rows; }

    /// Replaces all rows at once (a model reset); the column count follows @p rows.
    void replaceRows(data::GoodsRows &&rows);
    void replaceRows(const std::vector<data::GoodsRow> &rows);
    /// The store to read more rows into: they show after publishAppended().
    data::GoodsRows &rowsToAppend() { return m_rows; }
    /// Shows the rows added to rowsToAppend() since the last call.
    void publishAppended();

    /// Sorts the rows by @p column. Texts compare ordinally over UTF-16 code units with only
    /// ASCII a-z folded onto A-Z, a prefix before the longer text; the price columns compare
    /// as numbers read with QLocale(), equal within a relative 1e-16. There is no secondary
    /// key: equal rows keep their order (the sort is stable). Selections follow their rows.
    void sortByColumn(int column, bool descending);

    /// The comparison of the sort: negative, 0 or positive as @p a sorts before, with or
    /// after @p b in ascending order.
    static int compareTexts(QStringView a, QStringView b);
    static int compareNumbers(double a, double b);

private:
    data::GoodsRows m_rows;
    int m_shown = 0;  ///< the rows the views know of; the store may hold more
};

} // namespace ui
