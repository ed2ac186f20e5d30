#pragma once

#include "data/GoodsRows.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace data {

/// The goods look-ups. Their names, boxes and history keys stand in the one table of
/// data/LookupKinds.h.
enum class LookupKind { Barcode, Code, Name, PurchaseOrder, SalesOrder, Changed };

/// A step run on every result row as it is read, after the columns of the result: it may
/// fill the extra columns marked computed and returns false to leave the row out. The texts
/// it sets must stay valid until its next call.
using GoodsRowStep = std::function<bool(GoodsCells &cells)>;

/// A goods query: the query text with "?" placeholders and the values bound to them, in
/// order, as text parameters. The result has the thirteen source columns of GoodsRowReader.
struct GoodsQuery
{
    QString sql;
    QStringList binds;
    /// Columns of the result that the list shows after the thirteen, in order.
    QVector<ExtraGoodsColumn> extraColumns;
    /// Empty, or the step every row passes (the print history's prices of the changed
    /// look-up).
    GoodsRowStep rowStep;
};

/// The look-up's query for @p typedText, which is used exactly as typed (not trimmed): the
/// barcode and order look-ups bind it as it stands, the code and name look-ups bind
/// "%" + text + "%", so LIKE wildcards in the text keep their meaning. The text never becomes
/// part of the query text. The query asks for no ordering. Standard joins only, so the text
/// runs on SQL Server, SQLite and PostgreSQL alike.
GoodsQuery goodsQuery(LookupKind kind, const QString &typedText);

/// The query families the table of look-ups builds on.
GoodsQuery barcodeQuery(const QString &typedText);
GoodsQuery codeQuery(const QString &typedText);
GoodsQuery nameQuery(const QString &typedText);
GoodsQuery purchaseOrderQuery(const QString &typedText);
GoodsQuery salesOrderQuery(const QString &typedText);
/// The goods family (l_goods with its unit and brand as "a", "b", "c") under @p condition.
GoodsQuery goodsWhere(const QString &condition, const QStringList &binds);
/// Every goods item of the account set: what the changed look-up compares with the history.
GoodsQuery allGoodsQuery(const QString &typedText);

/// Where the goods family's columns come from: the alias of l_goods, l_goodsunit and l_brand
/// in @p query ("a", "b", "c"; the order family reads them as "c", "d", "e").
QString goodsTableAlias(const GoodsQuery &query, const QString &table);

} // namespace data
