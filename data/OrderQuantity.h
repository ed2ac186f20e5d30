#pragma once

#include "data/GoodsQueries.h"

#include <QString>

namespace data {

class Connection;

/// The order line's quantity, shown after the goods columns of the purchase- and sales-order
/// look-ups and printed as the copies of each line when the clerk chooses so.

/// The caption of the list column, and of the copies choice that takes the copies from it.
QString orderQuantityCaption();
QString copiesFromOrderChoice();

/// The quantity column of the order-line tables: install.ini in @p dir, section [orders],
/// key quantity_column, default "qty". The name becomes part of the query text, so it must be
/// a plain identifier (letters, digits and "_", not starting with a digit, at most 64
/// characters); another value throws Failure naming install.ini.
QString loadOrderQuantityColumn(const QString &dir);

/// True when the order-line table of @p kind (an order look-up) has the column @p column in
/// the open account set on @p connection. A table without it, or any other kind, gives false.
bool hasOrderQuantity(Connection &connection, LookupKind kind, const QString &column);

/// goodsQuery(kind, text), with the order line's @p quantityColumn selected and shown as the
/// column 数量 after the thirteen when @p quantityColumn is not empty and @p kind is an order
/// look-up.
GoodsQuery goodsQuery(LookupKind kind, const QString &typedText, const QString &quantityColumn);

/// The copies an order line's quantity asks for: a whole number of at least 0 ("12",
/// "12.0000"). Anything else, an empty quantity included, throws a refusal that names
/// @p goods and the quantity.
int copiesFromQuantity(const QString &quantity, const QString &goods);

} // namespace data
