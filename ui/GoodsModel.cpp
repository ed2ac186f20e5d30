/*
 * Serves a store of goods rows to a table view and sorts it in place. m_rows may hold more rows
 * than the view has been told of; m_shown counts the announced ones. A loader swaps in a first
 * batch with replaceRows(), appends later rows straight to the store and calls publishAppended()
 * to announce them. sortByColumn() publishes waiting rows first, sorts row numbers, then reorders
 * the store and remaps the persistent indexes, so that a selection follows its rows.
 */
#include "ui/GoodsModel.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace ui {

namespace {

/// @p text as a number in the locale whose decimal separator is @p point; the fast path takes
/// plain digits with that separator, anything else goes to QLocale.
bool parsePrice(QStringView text, QChar point, const QLocale &locale, double *value)
{
    char buffer[64];
    const qsizetype n = text.size();
    bool plain = n > 0 && n < qsizetype(sizeof buffer);
    for (qsizetype i = 0; plain && i < n; ++i) {
        const QChar c = text.at(i);
        if (c == point)
            buffer[i] = '.';
        else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            buffer[i] = char(c.unicode());
        else
            plain = false;
    }
    if (plain) {
        // The whole text must be consumed: with ',' as the point, "12,5" is copied as 12.5 and
        // accepted, while "1-2" stops after the 1 and goes on to QLocale, which overwrites the
        // partial value.
        const std::from_chars_result result = std::from_chars(buffer, buffer + n, *value);
        if (result.ec == std::errc() && result.ptr == buffer + n)
            return true;
    }
    bool ok = false;
    *value = locale.toDouble(text, &ok);
    return ok;
}

} // namespace

GoodsModel::GoodsModel(QObject *parent) : QAbstractTableModel(parent) {}

int GoodsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int GoodsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant GoodsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.text(index.row(), index.column());
    // An empty cell that could not be read says so where the clerk points at it.
    if (role == Qt::ToolTipRole && (m_rows.unreadable(index.row()) & (1u << index.column())))
        return tr("This value could not be read from the database; the goods item cannot be printed.");
    return QVariant();
}

QVariant GoodsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_rows.columnCount())
        return QVariant();
    static const QStringList captions = data::goodsColumnCaptions();
    if (section < captions.size())
        return captions.at(section);
    // Extra columns follow the fixed ones: section goodsColumnCount is extra column 0, so there
    // must be exactly goodsColumnCount fixed captions.
    return m_rows.extraColumns().at(section - data::goodsColumnCount).caption;
}

Qt::ItemFlags GoodsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        result |= Qt::ItemIsEditable;
    return result;
}

bool GoodsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || index.row() >= m_shown)
        return false;
    m_rows.setText(index.row(), 0, value.toString());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

data::GoodsRow GoodsModel::row(int i) const
{
    data::GoodsRow result;
    for (int c = 0; c < data::goodsColumnCount; ++c)
        result[size_t(c)] = m_rows.text(i, c);
    return result;
}

void GoodsModel::replaceRows(data::GoodsRows &&rows)
{
    // A full reset rather than row signals, as the new store may bring other extra columns and so
    // another column count.
    beginResetModel();
    m_rows = std::move(rows);
    m_shown = int(m_rows.size());
    endResetModel();
}

void GoodsModel::replaceRows(const std::vector<data::GoodsRow> &rows)
{
    data::GoodsRows store;
    for (const data::GoodsRow &row : rows)
        store.append(QStringList(row.begin(), row.end()));
    replaceRows(std::move(store));
}

void GoodsModel::publishAppended()
{
    const int count = int(std::min<qsizetype>(m_rows.size(), std::numeric_limits<int>::max()));
    if (count <= m_shown)
        return;
    // With 200 rows shown and 20200 stored, rows 200 to 20199 are announced. m_shown changes
    // between the two calls, so that rowCount() grows within the insertion.
    beginInsertRows(QModelIndex(), m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

// Folds only a to z to upper case and compares by UTF-16 code unit, whatever the locale: "ab"
// sorts before "AC", and a text that begins the other sorts first.
int GoodsModel::compareTexts(QStringView a, QStringView b)
{
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        int ca = pa[i].unicode(), cb = pb[i].unicode();
        if (ca >= 'a' && ca <= 'z')
            ca -= 'a' - 'A';
        if (cb >= 'a' && cb <= 'z')
            cb -= 'a' - 'A';
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int GoodsModel::compareNumbers(double a, double b)
{
    // Catches two equal infinities, the keys of unparsed texts: their difference is NaN, which
    // fails the tolerance test and would give 1.
    if (a == b)
        return 0;
    // The tolerance never drops below 1e-16, so 0 and 5e-17 compare as equal.
    const double tolerance = std::max(1e-16, 1e-16 * std::min(std::fabs(a), std::fabs(b)));
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

void GoodsModel::sortByColumn(int column, bool descending)
{
    if (column < 0 || column >= m_rows.columnCount() || m_shown < 2)
        return;
    // Rows read but not yet shown are left out of nothing: the sort takes the whole store.
    publishAppended();
    const size_t count = size_t(m_shown);
    // Row numbers are sorted instead of rows; afterwards order[i] is the old row that belongs at
    // position i.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);

    if (m_rows.isNumberColumn(column)) {
        // The texts are parsed once. A text that is no number (an unreadable cell, or a
        // hand-made row) sorts before every number, and such texts compare as equal among
        // themselves.
        const QLocale locale;
        const QString separator = locale.decimalPoint();
        const QChar point = separator.size() == 1 ? separator.at(0) : QChar(u'.');
        std::vector<double> keys(count);
        for (size_t i = 0; i < count; ++i) {
            double value = 0.0;
            keys[i] = parsePrice(m_rows.view(qsizetype(i), column), point, locale, &value)
                          ? value
                          : -std::numeric_limits<double>::infinity();
        }
        auto less = [&keys](int x, int y) { return compareNumbers(keys[size_t(x)], keys[size_t(y)]) < 0; };
        // Swapping the arguments, rather than reversing a sorted list, keeps rows with equal keys
        // in their current order in both directions.
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&less](int x, int y) { return less(y, x); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    } else {
        // These views point into m_rows, so the store must stay unchanged until the sort is done.
        std::vector<QStringView> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = m_rows.view(qsizetype(i), column);
        auto less = [&keys](int x, int y) { return compareTexts(keys[size_t(x)], keys[size_t(y)]) < 0; };
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&less](int x, int y) { return less(y, x); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    }

    // Must come before persistentIndexList() is read: selection models save their rows as
    // persistent indexes on this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order: with order {2, 0, 1}, old row 2 moves to 0, row 0 to 1 and row 1 to 2.
    std::vector<int> newPosition(count);
    for (size_t i = 0; i < count; ++i)
        newPosition[size_t(order[i])] = int(i);
    m_rows.reorder(order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << createIndex(newPosition[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace ui
