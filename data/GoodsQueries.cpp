#include "data/GoodsQueries.h"

namespace data {

namespace {

QString goodsFamily(const QString &condition)
{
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

} // namespace

GoodsQuery goodsQuery(LookupKind kind, const QString &typedText)
{
    const QString pattern = QLatin1Char('%') + typedText + QLatin1Char('%');
    switch (kind) {
    case LookupKind::Barcode:
        return {goodsFamily(QStringLiteral("a.barcode = ?")), {typedText}, {}};
    case LookupKind::Code:
        return {goodsFamily(QStringLiteral("a.code like ?")), {pattern}, {}};
    case LookupKind::Name:
        return {goodsFamily(QStringLiteral("a.name like ?")), {pattern}, {}};
    case LookupKind::PurchaseOrder:
        return {orderFamily(QStringLiteral("p_ORDERDETAIL"), QStringLiteral("p_order")), {typedText}, {}};
    case LookupKind::SalesOrder:
        return {orderFamily(QStringLiteral("s_ORDERDETAIL"), QStringLiteral("s_order")), {typedText}, {}};
    }
    return {};
}

} // namespace data
