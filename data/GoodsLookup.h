#pragma once

#include "data/GoodsFields.h"
#include "data/GoodsQueries.h"
#include "data/ScaleBarcode.h"

#include <QHash>
#include <QString>
#include <memory>

namespace data {

class Connection;

/// What install.ini adds to every look-up: the order lines' quantity column, the goods
/// fields and the scale's barcodes.
struct LookupSettings
{
    QString quantityColumn = QStringLiteral("qty");
    GoodsFields goodsFields;
    ScaleSettings scale;

    /// Reads them from the install.ini files of @p dir; throws Failure as each part's load().
    static LookupSettings load(const QString &dir);
};

/// The sales price on the last label printed of each goods item, by goods code (trimmed),
/// as the list showed it then.
using PrintedPrices = QHash<QString, QString>;

/// The captions of the changed look-up's two columns: the price on the last label and today's.
QString oldPriceCaption();
QString newPriceCaption();

/// The whole query of a look-up on the account set open on @p account:
/// - the barcode look-up also finds, for a scale's barcode, the goods whose code (or the
///   column [scale] names) is its PLU;
/// - the order look-ups show the order line's quantity where @p withQuantity;
/// - the changed look-up keeps the goods of @p printed whose sales price today differs from
///   the printed one, with both prices after the other columns; without @p printed it gives
///   every goods item (where a reprint of such a run finds its goods as they are today);
/// - every look-up shows the goods fields after those.
GoodsQuery lookupQuery(const Connection &account, LookupKind kind, const QString &typedText, const LookupSettings &settings,
                       bool withQuantity = false, std::shared_ptr<const PrintedPrices> printed = {});

/// True when two price texts of the list are the same amount ("3.50" and "3,5" are).
bool samePrice(const QString &a, const QString &b);

} // namespace data
