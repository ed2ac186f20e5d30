#pragma once

#include "data/GoodsRows.h"

#include <QString>
#include <QStringList>

namespace data {

/// The five goods look-ups of the main window.
enum class LookupKind { Barcode, Code, Name, PurchaseOrder, SalesOrder };

/// A goods query: the query text with "?" placeholders and the values bound to them, in
/// order, as text parameters. The result has the thirteen source columns of GoodsRowReader.
struct GoodsQuery
{
    QString sql;
    QStringList binds;
    /// Columns of the result that the list shows after the thirteen, in order.
    QVector<ExtraGoodsColumn> extraColumns;
};

/// The look-up's query for @p typedText, which is used exactly as typed (not trimmed): the
/// barcode and order look-ups bind it as it stands, the code and name look-ups bind
/// "%" + text + "%", so LIKE wildcards in the text keep their meaning. The text never becomes
/// part of the query text. The query asks for no ordering. Standard joins only, so the text
/// runs on SQL Server, SQLite and PostgreSQL alike.
GoodsQuery goodsQuery(LookupKind kind, const QString &typedText);

} // namespace data
