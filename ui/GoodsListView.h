#pragma once

#include <QTableView>
#include <QVector>

namespace ui {

class GoodsModel;

/// The goods list's sort state, kept by the main window from start-up to exit: the column
/// last clicked (initially 0) and the direction (initially ascending).
struct SortState
{
    int column = 0;
    bool descending = false;

    /// A header click on column @p c: the same column flips the direction, another column
    /// sorts ascending; then @p c becomes the sort column.
    void click(int c)
    {
        descending = c == column ? !descending : false;
        column = c;
    }
};

/// The goods list: a report-style list with a header whose clicks are reported, grid lines,
/// whole-row multi-selection that stays visible without the focus, black 宋体 at 15 pixels on
/// white. It owns its GoodsModel. The list never sorts by itself; the owner sorts on
/// columnClicked(). Column 0 can be edited in place (a click on a selected row).
/// Keys: Tab and Shift+Tab leave the list with its selection kept; Ctrl+A selects every row;
/// Space toggles the selection of the current row; Ctrl with the arrow keys moves the current
/// row without touching the selection.
/// All member functions are to be called from the UI thread only.
class GoodsListView : public QTableView
{
    Q_OBJECT
public:
    explicit GoodsListView(QWidget *parent = nullptr);

    GoodsModel *goodsModel() const { return m_model; }

    /// The width of each column in pixels; 0 for a hidden column.
    QVector<int> columnWidths() const;
    /// Sets the columns' widths in order; 0 (or less) hides a column. Extra values are ignored,
    /// missing ones leave their columns alone.
    void setColumnWidths(const QVector<int> &widths);
    int listColumnWidth(int column) const;
    /// Shows @p column at @p width pixels, or hides it for 0 (or less).
    void setListColumnWidth(int column, int width);

    /// The indexes of the selected rows, in list order.
    QVector<int> selectedRowIndexes() const;

Q_SIGNALS:
    void columnClicked(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GoodsModel *m_model = nullptr;
};

} // namespace ui
