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
bool parsePrice(const QString &text, QChar point, const QLocale &locale, double *value)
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GoodsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : data::goodsColumnCount;
}

QVariant GoodsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[size_t(index.row())][size_t(index.column())];
    return QVariant();
}

QVariant GoodsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= data::goodsColumnCount)
        return QVariant();
    static const QStringList captions = data::goodsColumnCaptions();
    return captions.at(section);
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
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole
        || size_t(index.row()) >= m_rows.size())
        return false;
    m_rows[size_t(index.row())][0] = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void GoodsModel::replaceRows(std::vector<data::GoodsRow> &&rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void GoodsModel::appendRows(std::vector<data::GoodsRow> &&rows)
{
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

int GoodsModel::compareTexts(const QString &a, const QString &b)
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
    if (a == b)
        return 0;
    const double tolerance = std::max(1e-16, 1e-16 * std::min(std::fabs(a), std::fabs(b)));
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

void GoodsModel::sortByColumn(int column, bool descending)
{
    if (column < 0 || column >= data::goodsColumnCount || m_rows.size() < 2)
        return;
    const size_t count = m_rows.size();
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);

    if (data::isPriceColumn(column)) {
        // The texts are parsed once. A text that is no number (only a hand-made row could hold
        // one) sorts before every number, and such texts compare as equal among themselves.
        const QLocale locale;
        const QString separator = locale.decimalPoint();
        const QChar point = separator.size() == 1 ? separator.at(0) : QChar(u'.');
        std::vector<double> keys(count);
        for (size_t i = 0; i < count; ++i) {
            double value = 0.0;
            keys[i] = parsePrice(m_rows[i][size_t(column)], point, locale, &value)
                          ? value
                          : -std::numeric_limits<double>::infinity();
        }
        auto less = [&keys](int x, int y) { return compareNumbers(keys[size_t(x)], keys[size_t(y)]) < 0; };
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&less](int x, int y) { return less(y, x); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    } else {
        std::vector<const QString *> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = &m_rows[i][size_t(column)];
        auto less = [&keys](int x, int y) { return compareTexts(*keys[size_t(x)], *keys[size_t(y)]) < 0; };
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&less](int x, int y) { return less(y, x); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<data::GoodsRow> sorted;
    sorted.reserve(count);
    std::vector<int> newPosition(count);
    for (size_t i = 0; i < count; ++i) {
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
        newPosition[size_t(order[i])] = int(i);
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << createIndex(newPosition[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace ui
