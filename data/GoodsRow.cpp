#include "data/GoodsRow.h"

#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/Text.h"

#include <QLocale>
#include <charconv>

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

namespace {

// Beyond this many distinct texts a result is not repetitive enough to gain from sharing.
constexpr qsizetype shareLimit = 8192;

QString formatPrice(double value, const QString &point)
{
    // Correctly rounded fixed point, locale-free: "-" and "." are mapped to the locale's
    // separator here. QLocale::toString would add group separators and, in some locales, a
    // typographic minus sign.
    char buffer[352];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                      std::chars_format::fixed, 2);
    QString text = result.ec == std::errc() ? QString::fromLatin1(buffer, result.ptr - buffer)
                                            : QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);  // a negative value that rounds to nothing is no negative price
    if (point != QLatin1String(".") && text.size() >= 3)
        text.replace(text.size() - 3, 1, point);
    return text;
}

/// The number in @p text when it is plain ASCII decimal notation.
bool parseNumber(const QString &text, double *value)
{
    char buffer[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buffer))
        return false;
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c > 0x7f)
            return false;
        buffer[i] = char(c);
    }
    const std::from_chars_result result = std::from_chars(buffer, buffer + n, *value);
    return result.ec == std::errc() && result.ptr == buffer + n;
}

} // namespace

QString priceText(double value)
{
    return formatPrice(value, QLocale().decimalPoint());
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
      m_barcode(query.column(QStringLiteral("barcode"))),
      m_point(QLocale().decimalPoint()),
      m_zero(formatPrice(0.0, m_point))
{
    for (int i = 0; i < 5; ++i)
        m_lprice[size_t(i)] = query.column(QStringLiteral("lprice%1").arg(i + 1));
}

QString GoodsRowReader::price(int column) const
{
    if (m_query.isNull(column))
        return m_zero;
    const QString raw = m_query.text(column);
    const auto found = m_prices.constFind(raw);
    if (found != m_prices.constEnd())
        return *found;
    double value = 0.0;
    if (!parseNumber(raw, &value))
        value = m_query.number(column);
    const QString text = formatPrice(value, m_point);
    if (m_prices.size() < shareLimit)
        m_prices.insert(raw, text);
    return text;
}

QString GoodsRowReader::shared(const QString &text) const
{
    const auto found = m_texts.constFind(text);
    if (found != m_texts.constEnd())
        return *found;
    if (m_texts.size() < shareLimit)
        m_texts.insert(text, text);
    return text;
}

GoodsRow GoodsRowReader::read() const
{
    const Query &q = m_query;
    GoodsRow row;
    row[0] = q.text(m_code);
    row[1] = trimmed(q.text(m_name));
    row[2] = trimmed(q.text(m_shortname));
    row[3] = shared(trimmed(q.text(m_specs)));
    row[4] = shared(trimmed(q.text(m_unit)));
    row[5] = price(m_sprice);
    row[6] = shared(trimmed(q.text(m_brand)));
    row[7] = trimmed(q.text(m_barcode));
    for (int i = 0; i < 5; ++i)
        row[size_t(8 + i)] = price(m_lprice[size_t(i)]);
    return row;
}

std::vector<GoodsRow> fetchGoods(Connection &connection, const GoodsQuery &goods)
{
    Query query(&connection);
    query.setSql(goods.sql);
    for (const QString &value : goods.binds)
        query.addBindValue(value);
    query.open();
    std::vector<GoodsRow> rows;
    const GoodsRowReader reader(query);
    for (; !query.atEnd(); query.next())
        rows.push_back(reader.read());
    return rows;
}

} // namespace data
