#pragma once

#include "data/GoodsRows.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class Query;

/// The columns of the goods list: 0 is the goods code (the row's caption), 1 to 12 are full
/// name, short name, specs, unit, sales price, brand, barcode and wholesale prices
/// 1 to 5. Every reader (the list, the print run, the command line) relies on this order.
constexpr int goodsColumnCount = 13;
using GoodsRow = std::array<QString, goodsColumnCount>;

/// The header captions, in column order; column 0 starts with four blanks.
QStringList goodsColumnCaptions();
/// The widths in pixels that the list declares before any saved width is applied.
QVector<int> goodsDesignWidths();
/// True for the price columns (5 and 8 to 12), whose texts sort as numbers.
bool isPriceColumn(int column);

/// A price as the list shows it: fixed point with exactly two decimals, rounded, a leading "-"
/// for negative values, no thousands separator, and the decimal separator of QLocale() (the
/// process-wide default locale).
QString priceText(double value);

/// The room decimalPriceText() needs: "-", 12 digits, the separator and two decimals.
constexpr int decimalPriceRoom = 16;

/// The price text of a driver's decimal text such as "12.5000", "007" or "-3.2", with @p point
/// as the separator, written to @p out without going through a double; returns its length.
/// Only plain notation is taken: an optional "-", at most 12 digits before the point (leading
/// zeros aside) and nothing but zeros after the second decimal, for which the text is the
/// one priceText() gives for the number. Anything else returns -1 and writes nothing.
qsizetype decimalPriceText(QStringView text, char16_t point, char16_t (&out)[decimalPriceRoom]);

/// A cell of a look-up that the list could not read: the goods it belongs to and why.
struct UnreadableCell
{
    QString code;    ///< the goods code, cut for messages
    QString name;    ///< the goods name, cut for messages
    int column = 0;  ///< the list column
    QString value;   ///< the value as the driver gave it, cut for messages
};

/// The sentence that names @p cell for the clerk: the goods, the column (@p caption) and the
/// value, and that the goods item is listed with the cell empty and cannot be printed.
QString unreadableCellText(const UnreadableCell &cell, const QString &caption);
/// The message for the cells of a look-up that could not be read: one line per cell, the
/// first @p listed of them, then how many more there are of @p total.
QString unreadableCellsMessage(const QVector<UnreadableCell> &cells, qint64 total, const QStringList &captions,
                               int listed = 20);

/// Reads the rows of an open goods query as the list shows them. The thirteen source columns
/// (code, name, shortname, specs, unit, sprice, brand, barcode, lprice1 to lprice5) and the
/// extra ones are found by name, regardless of letter case, once at construction; a missing
/// one throws data::Failure naming it. The query must outlive the reader and stay on the same
/// result. The decimal separator is QLocale()'s at construction.
/// A value that cannot be read (a price that is no number) leaves its cell empty and marked,
/// and is kept for unreadable(): one bad cell never ends a look-up.
class GoodsRowReader
{
public:
    explicit GoodsRowReader(const data::Query &query, const QVector<ExtraGoodsColumn> &extra = {},
                            std::function<bool(GoodsCells &)> step = {});
    ~GoodsRowReader();

    /// The cells of the current row: the code as read (NULL gives empty text), the other texts
    /// trimmed, the prices as price texts with NULL and blank counted as 0. The views stay
    /// valid until the query moves on or the next read().
    const GoodsCells &read();
    /// The current row as texts (for callers that keep few rows).
    GoodsRow readRow();
    /// False when the look-up's row step left the row just read out: the caller skips it.
    bool kept() const { return m_kept; }

    int columnCount() const { return goodsColumnCount + int(m_extra.size()); }
    const QVector<ExtraGoodsColumn> &extraColumns() const { return m_extra; }

    /// The first cells that could not be read, at most 100, in the order read.
    const QVector<UnreadableCell> &unreadable() const { return m_unreadable; }
    /// How many cells could not be read in all.
    qint64 unreadableCount() const { return m_unreadableCount; }

private:
    struct PriceCache;

    QStringView price(int column, int source);
    QStringView number(int column, int source);
    void markUnreadable(int column, int source);

    const data::Query &m_query;
    QVector<ExtraGoodsColumn> m_extra;
    std::function<bool(GoodsCells &)> m_step;
    bool m_kept = true;
    QString m_point;
    QString m_zero;
    std::array<int, maxGoodsColumns> m_sources{};
    std::unique_ptr<PriceCache> m_cache;
    GoodsCells m_cells;
    const QString *m_texts = nullptr;  ///< the query's current row, while read() runs
    const char *m_nulls = nullptr;
    QVector<UnreadableCell> m_unreadable;
    qint64 m_unreadableCount = 0;
    quint32 m_binary = 0;  ///< list columns whose source holds bytes, not text
};

struct GoodsQuery;
class Connection;

/// Runs @p goods on @p connection and hands every result row to @p row as it is read, in
/// constant memory. Returns the reader's account of unreadable cells through @p unreadable
/// and @p unreadableCount (optional).
void forEachGoods(Connection &connection, const GoodsQuery &goods, const std::function<void(const GoodsCells &)> &row,
                  QVector<UnreadableCell> *unreadable = nullptr, qint64 *unreadableCount = nullptr);

/// Runs @p goods on @p connection and reads every result row as the list shows them, into
/// the compact store.
GoodsRows fetchGoodsRows(Connection &connection, const GoodsQuery &goods, QVector<UnreadableCell> *unreadable = nullptr,
                         qint64 *unreadableCount = nullptr);

/// Runs @p goods on @p connection and reads every result row as texts, for callers that keep
/// few rows.
std::vector<GoodsRow> fetchGoods(Connection &connection, const GoodsQuery &goods);

} // namespace data
