#include "data/GoodsRow.h"

#include "data/Database.h"
#include "data/Text.h"

#include <QLocale>

namespace data {

QStringList goodsColumnCaptions()
{
    return {QStringLiteral("    货品编码"), QStringLiteral("货品全称"), QStringLiteral("货品简称"),
            QStringLiteral("规格"),         QStringLiteral("单位"),     QStringLiteral("销售价格"),
            QStringLiteral("品牌"),         QStringLiteral("条形码"),   QStringLiteral("一级批发价"),
            QStringLiteral("二级批发价"),   QStringLiteral("三级批发价"), QStringLiteral("四级批发价"),
            QStringLiteral("五级批发价")};
}

QVector<int> goodsDesignWidths()
{
    return {120, 120, 80, 100, 45, 138, 74, 92, 90, 90, 90, 90, 90};
}

bool isPriceColumn(int column)
{
    return column == 5 || (column >= 8 && column <= 12);
}

QString priceText(double value)
{
    // QString::number is locale-free: it gives the "-" and the point, which are then mapped
    // to the locale's separator. QLocale::toString would add group separators and, in some
    // locales, a typographic minus sign.
    QString text = QString::number(value, 'f', 2);
    if (text.startsWith(QLatin1Char('-')) && text.mid(1) == QLatin1String("0.00"))
        text.remove(0, 1);  // a negative value that rounds to nothing is no negative price
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(text.size() - 3, 1, point);
    return text;
}

GoodsRowReader::GoodsRowReader(const data::Query &query)
    : m_query(query),
      m_code(query.column(QStringLiteral("code"))),
      m_name(query.column(QStringLiteral("name"))),
      m_shortname(query.column(QStringLiteral("shortname"))),
      m_specs(query.column(QStringLiteral("specs"))),
      m_unit(query.column(QStringLiteral("unit"))),
      m_sprice(query.column(QStringLiteral("sprice"))),
      m_brand(query.column(QStringLiteral("brand"))),
      m_barcode(query.column(QStringLiteral("barcode")))
{
    for (int i = 0; i < 5; ++i)
        m_lprice[size_t(i)] = query.column(QStringLiteral("lprice%1").arg(i + 1));
}

GoodsRow GoodsRowReader::read() const
{
    const Query &q = m_query;
    auto price = [&q](int column) { return priceText(q.isNull(column) ? 0.0 : q.number(column)); };
    GoodsRow row;
    row[0] = q.text(m_code);
    row[1] = trimmed(q.text(m_name));
    row[2] = trimmed(q.text(m_shortname));
    row[3] = trimmed(q.text(m_specs));
    row[4] = trimmed(q.text(m_unit));
    row[5] = price(m_sprice);
    row[6] = trimmed(q.text(m_brand));
    row[7] = trimmed(q.text(m_barcode));
    for (int i = 0; i < 5; ++i)
        row[size_t(8 + i)] = price(m_lprice[size_t(i)]);
    return row;
}

} // namespace data
