/*
 * Lets order look-ups carry the order line's quantity and turns that quantity into a number of
 * copies. A column name read from install.ini is checked once, then hasOrderQuantity() probes the
 * server for it and goodsQuery() splices it into the select list. Both put the name into SQL text
 * without escaping, so it must have passed loadOrderQuantityColumn() first. An empty table name
 * from lineTable() marks the kinds that have no order lines, and both functions leave early on it.
 */
#include "data/OrderQuantity.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/LayeredIni.h"
#include "data/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace data {

QString orderQuantityCaption()
{
    return QStringLiteral("数量");
}

QString copiesFromOrderChoice()
{
    return QStringLiteral("按订单数量");
}

QString loadOrderQuantityColumn(const QString &dir)
{
    const LayeredIni ini = LayeredIni::installIni(dir);
    const QString column = ini.readText(QStringLiteral("orders"), QStringLiteral("quantity_column"), QString()).trimmed();
    // A missing key and a blank value both give the default, which skips the check below.
    if (column.isEmpty())
        return QStringLiteral("qty");
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!identifier.match(column).hasMatch())
        throw Failure(QCoreApplication::translate("OrderQuantity", "The quantity column \"%1\" in %2 [orders] is not a "
                                                                   "column name: use letters, digits and _ only.")
                          .arg(column, ini.path()));
    return column;
}

namespace {

QString lineTable(LookupKind kind)
{
    return kind == LookupKind::PurchaseOrder ? QStringLiteral("p_ORDERDETAIL")
           : kind == LookupKind::SalesOrder  ? QStringLiteral("s_ORDERDETAIL")
                                             : QString();
}

} // namespace

bool hasOrderQuantity(Connection &connection, LookupKind kind, const QString &column)
{
    const QString table = lineTable(kind);
    if (table.isEmpty() || column.isEmpty() || !connection.isOpen())
        return false;
    // A statement that selects the column and no row: it fails exactly when the column is
    // not there, on every server the program reads.
    Query probe(&connection);
    probe.setSql(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where 1 = 0"));
    try {
        // Every Failure from open() counts as a missing column, so the caller gets false and no
        // error.
        probe.open();
    } catch (const Failure &) {
        return false;
    }
    return true;
}

GoodsQuery goodsQuery(LookupKind kind, const QString &typedText, const QString &quantityColumn)
{
    GoodsQuery query = goodsQuery(kind, typedText);
    if (quantityColumn.isEmpty() || lineTable(kind).isEmpty())
        return query;
    // The order family reads the order lines as "b"; the quantity goes after the thirteen.
    const QString from = QStringLiteral(" from ");
    // Inserts before the first lower-case " from ", so "select a.x from t b" becomes "select a.x,
    // b.qty as order_quantity from t b". The base query must not have an earlier " from " inside
    // its select list, and its order lines must keep the alias "b".
    const qsizetype at = query.sql.indexOf(from);
    query.sql.insert(at, QStringLiteral(", b.") + quantityColumn + QStringLiteral(" as order_quantity"));
    query.extraColumns.append({QStringLiteral("order_quantity"), orderQuantityCaption(), true});
    return query;
}

int copiesFromQuantity(const QString &quantity, const QString &goods)
{
    const QString text = trimmed(quantity);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value != std::floor(value)
        || value > double(std::numeric_limits<int>::max()))
        throw Failure::refusal(
            text.isEmpty()
                ? QCoreApplication::translate("OrderQuantity", "The order line of %1 has no quantity.").arg(goods)
                : QCoreApplication::translate("OrderQuantity", "The order quantity \"%1\" of %2 is not a whole number of "
                                                               "at least 0.").arg(text, goods));
    return int(value);
}

} // namespace data
