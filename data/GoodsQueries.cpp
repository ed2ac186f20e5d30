/*
 * Holds the SQL of the look-ups as two select statements, one starting from the goods table and
 * one from an order's lines. Both return the same thirteen column names but in a different order,
 * so a column's position in one does not hold for the other. The typed text is bound as a value
 * and does not enter the SQL.
 */
#include "data/GoodsQueries.h"

#include "data/LookupKinds.h"

namespace data {

namespace {

QString goodsFamily(const QString &condition)
{
    // The inner join drops goods whose unit is missing; the left join keeps goods without a brand,
    // with NULL there. The condition ends the statement, so it may contain "or" without brackets,
    // but anything added after it with "and" would bind to its last part only.
    return QStringLiteral("select a.code, a.name, b.unitname as unit, a.shortname, c.name as brand, "
                          "a.specs, a.barcode, b.sprice, b.lprice1, b.lprice2, b.lprice3, b.lprice4, "
                          "b.lprice5 "
                          "from l_goods a "
                          "inner join l_goodsunit b on a.unitid = b.unitid "
                          "left join l_brand c on c.brandid = a.brandid "
                          "where ")
           + condition;
}

QString orderFamily(const QString &lineTable, const QString &headerTable)
{
    // Goods on two lines of an order come out twice. Unit and prices follow the goods item's own
    // unitid, not the line.
    return QStringLiteral("select c.code, c.name, c.shortname, d.unitname as unit, c.specs, c.barcode, "
                          "d.sprice, d.lprice1, d.lprice2, d.lprice3, d.lprice4, d.lprice5, "
                          "e.name as brand "
                          "from ")
           + lineTable + QStringLiteral(" b left join ") + headerTable
           + QStringLiteral(" a on a.billid = b.billid "
                            "inner join l_goods c on c.goodsid = b.goodsid "
                            "inner join l_goodsunit d on c.unitid = d.unitid "
                            "left join l_brand e on e.brandid = c.brandid "
                            "where a.billcode = ?");
}

QString pattern(const QString &typedText)
{
    // "12" becomes "%12%" and finds the text anywhere; empty input gives "%%", which matches every
    // value but NULL.
    return QLatin1Char('%') + typedText + QLatin1Char('%');
}

} // namespace

GoodsQuery barcodeQuery(const QString &typedText)
{
    return {goodsFamily(QStringLiteral("a.barcode = ?")), {typedText}, {}, {}};
}

GoodsQuery codeQuery(const QString &typedText)
{
    return {goodsFamily(QStringLiteral("a.code like ?")), {pattern(typedText)}, {}, {}};
}

GoodsQuery nameQuery(const QString &typedText)
{
    return {goodsFamily(QStringLiteral("a.name like ?")), {pattern(typedText)}, {}, {}};
}

GoodsQuery purchaseOrderQuery(const QString &typedText)
{
    return {orderFamily(QStringLiteral("p_ORDERDETAIL"), QStringLiteral("p_order")), {typedText}, {}, {}};
}

GoodsQuery salesOrderQuery(const QString &typedText)
{
    return {orderFamily(QStringLiteral("s_ORDERDETAIL"), QStringLiteral("s_order")), {typedText}, {}, {}};
}

GoodsQuery goodsWhere(const QString &condition, const QStringList &binds)
{
    return {goodsFamily(condition), binds, {}, {}};
}

GoodsQuery allGoodsQuery(const QString &)
{
    // The condition only fills the "where" that goodsFamily() ends with, and there is nothing to
    // bind.
    return {goodsFamily(QStringLiteral("1 = 1")), {}, {}, {}};
}

GoodsQuery goodsQuery(LookupKind kind, const QString &typedText)
{
    return lookupKindEntry(kind).query(typedText);
}

QString goodsTableAlias(const GoodsQuery &query, const QString &table)
{
    // The alias c means goods in an order query but brand in a goods query, so the family must be
    // known first. It is recognised by this exact piece of orderFamily()'s text; rewording that
    // join would yield wrong aliases.
    const bool order = query.sql.contains(QLatin1String(" inner join l_goods c "));
    if (table.compare(QLatin1String("l_goods"), Qt::CaseInsensitive) == 0)
        return order ? QStringLiteral("c") : QStringLiteral("a");
    if (table.compare(QLatin1String("l_goodsunit"), Qt::CaseInsensitive) == 0)
        return order ? QStringLiteral("d") : QStringLiteral("b");
    if (table.compare(QLatin1String("l_brand"), Qt::CaseInsensitive) == 0)
        return order ? QStringLiteral("e") : QStringLiteral("c");
    return QString();
}

} // namespace data
