#include "ui/GoodsListView.h"

#include "ui/Fonts.h"
#include "ui/GoodsModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <algorithm>

namespace ui {

GoodsListView::GoodsListView(QWidget *parent) : QTableView(parent), m_model(new GoodsModel(this))
{
    setModel(m_model);
    setFont(songti(15));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab moves on to the next control instead of from cell to cell, which would also drop
    // a selection of several rows to the one row reached.
    setTabKeyNavigation(false);

    // The selection keeps its colours when the list loses the focus; white ground, black text.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    // Every other row a shade darker, so that the eye keeps to a row across thirteen columns.
    pal.setColor(QPalette::AlternateBase, QColor(0xed, 0xf1, 0xf6));
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);
    setAlternatingRowColors(true);

    verticalHeader()->hide();
    // Fixed row heights keep layout linear in the row count for large results.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    // Shown from the first sort on, at the column sorted and pointing its way.
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(1);
    connect(header, &QHeaderView::sectionClicked, this, &GoodsListView::columnClicked);

    setColumnWidths(data::goodsDesignWidths());
}

int GoodsListView::listColumnWidth(int column) const
{
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

void GoodsListView::setListColumnWidth(int column, int width)
{
    if (width <= 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    setColumnWidth(column, width);
}

QVector<int> GoodsListView::columnWidths() const
{
    QVector<int> widths;
    for (int i = 0; i < data::goodsColumnCount; ++i)
        widths << listColumnWidth(i);
    return widths;
}

void GoodsListView::setColumnWidths(const QVector<int> &widths)
{
    const int count = std::min(int(widths.size()), data::goodsColumnCount);
    for (int i = 0; i < count; ++i)
        setListColumnWidth(i, widths.at(i));
}

void GoodsListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            selectionModel()->select(current, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QVector<int> GoodsListView::selectedRowIndexes() const
{
    QVector<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace ui
