#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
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

/// Converts the current row of an open goods query into a GoodsRow. The thirteen source
/// columns (code, name, shortname, specs, unit, sprice, brand, barcode, lprice1 to lprice5)
/// are found by name, regardless of letter case, once at construction; a missing one throws
/// data::Failure naming it. The query must outlive the reader and stay on the same result.
/// The decimal separator is QLocale()'s at construction. Equal price, unit, brand and
/// specs texts of different rows share one string, which keeps a large result small.
class GoodsRowReader
{
public:
    explicit GoodsRowReader(const data::Query &query);

    /// The code as read (NULL gives empty text), the other texts trimmed, the prices as
    /// price texts with NULL counted as 0.
    GoodsRow read() const;

private:
    QString price(int column) const;
    QString shared(const QString &text) const;

    const data::Query &m_query;
    QString m_point;
    QString m_zero;
    mutable QHash<QString, QString> m_prices;  ///< the driver's text → price text
    mutable QHash<QString, QString> m_texts;
    int m_code, m_name, m_shortname, m_specs, m_unit, m_sprice, m_brand, m_barcode;
    std::array<int, 5> m_lprice;
};

struct GoodsQuery;
class Connection;

/// Runs @p goods on @p connection and reads every result row as the list shows it. For
/// callers without a list (the command line); the list fills in chunks of its own.
std::vector<GoodsRow> fetchGoods(Connection &connection, const GoodsQuery &goods);

} // namespace data
