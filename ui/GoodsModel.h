#pragma once

#include "data/GoodsRow.h"

#include <QAbstractTableModel>
#include <vector>

namespace ui {

/// The rows of the goods list: display texts only, converted once when the rows were read.
/// Column 0 (the goods code) can be edited in place; the edit is kept as typed and is what
/// later readers of the row get. All other columns are read only.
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

    /// Row @p i, 0 <= i < rowCount().
    const data::GoodsRow &row(int i) const { return m_rows[size_t(i)]; }

    /// Replaces all rows at once (a model reset).
    void replaceRows(std::vector<data::GoodsRow> &&rows);
    /// Adds rows after the last one.
    void appendRows(std::vector<data::GoodsRow> &&rows);

    /// Sorts the rows by @p column. Texts compare ordinally over UTF-16 code units with only
    /// ASCII a-z folded onto A-Z, a prefix before the longer text; the price columns compare
    /// as numbers read with QLocale(), equal within a relative 1e-16. There is no secondary
    /// key: equal rows keep their order (the sort is stable). Selections follow their rows.
    void sortByColumn(int column, bool descending);

    /// The comparison of the sort: negative, 0 or positive as @p a sorts before, with or
    /// after @p b in ascending order.
    static int compareTexts(const QString &a, const QString &b);
    static int compareNumbers(double a, double b);

private:
    std::vector<data::GoodsRow> m_rows;
};

} // namespace ui
