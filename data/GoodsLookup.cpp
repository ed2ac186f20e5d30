/*
 * Assembles the complete query of a look-up from the kind chosen, the typed text and the
 * installation's settings. A base query comes first, from the scale barcode, the order quantity or
 * the plain kind. The changed look-up's row filter and then the goods fields are laid on top, in
 * that order, because each appends to the query's extra columns.
 */
#include "data/GoodsLookup.h"

#include "data/Database.h"
#include "data/GoodsRow.h"
#include "data/LookupKinds.h"
#include "data/OrderQuantity.h"
#include "data/Text.h"

#include <cmath>

namespace data {

LookupSettings LookupSettings::load(const QString &dir)
{
    LookupSettings settings;
    settings.quantityColumn = loadOrderQuantityColumn(dir);
    settings.goodsFields = GoodsFields::load(dir);
    settings.scale = ScaleSettings::load(dir);
    return settings;
}

QString oldPriceCaption()
{
    return QStringLiteral("原价");
}

QString newPriceCaption()
{
    return QStringLiteral("新价");
}

bool samePrice(const QString &a, const QString &b)
{
    // A decimal comma is read as a point. "1,234.50" thus becomes "1.234.50", which is no number,
    // and falls to the text comparison below.
    const auto amount = [](QString text, bool *ok) {
        text = trimmed(text);
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return text.toDouble(ok);
    };
    bool okA = false, okB = false;
    const double x = amount(a, &okA);
    const double y = amount(b, &okB);
    // Two empty prices are equal this way, while an empty one and "0" differ.
    if (!okA || !okB)
        return trimmed(a) == trimmed(b);
    // Half a cent of tolerance absorbs floating-point error: 3.50 and 3.51 still differ.
    return std::fabs(x - y) < 0.005;
}

namespace {

GoodsQuery scaleQuery(const Connection &account, const QString &typedText, const ScaleSettings &scale, const ScaleReading &reading)
{
    // The barcode itself still finds goods that carry it; the PLU finds the weighed goods.
    if (!scale.column.isEmpty())
        return goodsWhere(QStringLiteral("a.barcode = ? or a.") + account.quoteIdentifier(scale.column) + QStringLiteral(" = ?"),
                          {typedText, reading.plu});
    // A PLU printed with leading zeros ("00123") is the goods code "00123" or "123".
    QString bare = reading.plu;
    // Stops at one character, so "000" becomes "0" and not an empty code.
    while (bare.size() > 1 && bare.startsWith(u'0'))
        bare.remove(0, 1);
    return goodsWhere(QStringLiteral("a.barcode = ? or a.code = ? or a.code = ?"), {typedText, reading.plu, bare});
}

void addChangedStep(GoodsQuery &query, std::shared_ptr<const PrintedPrices> printed)
{
    // Must be computed before the two appends. With no extra columns yet, the prices land right
    // behind the fixed columns.
    const int oldColumn = goodsColumnCount + int(query.extraColumns.size());
    query.extraColumns.append({QStringLiteral("old_price"), oldPriceCaption(), true, true});
    query.extraColumns.append({QStringLiteral("new_price"), newPriceCaption(), true, true});
    // The shared pointer is captured by value, so the map lives as long as the query's step does.
    query.rowStep = [printed, oldColumn](GoodsCells &cells) {
        // The map's keys are trimmed codes, so a code padded with blanks by the database must be
        // trimmed to be found.
        const auto it = printed->constFind(trimmed(cells.texts[0].toString()));
        if (it == printed->constEnd())
            return false;  // never printed: nothing on the shelf to replace
        const QStringView today = cells.texts[5];
        if (samePrice(*it, today.toString()))
            return false;
        cells.texts[oldColumn] = *it;  // the hash outlives the look-up's rows being read
        cells.texts[oldColumn + 1] = today;
        return true;
    };
}

} // namespace

GoodsQuery lookupQuery(const Connection &account, LookupKind kind, const QString &typedText, const LookupSettings &settings,
                       bool withQuantity, std::shared_ptr<const PrintedPrices> printed)
{
    GoodsQuery query;
    // Other kinds never try the scale, so digits typed as a code or an order number are taken as
    // they are.
    const std::optional<ScaleReading> scale =
        kind == LookupKind::Barcode ? readScaleBarcode(settings.scale, typedText) : std::nullopt;
    if (scale)
        query = scaleQuery(account, typedText, settings.scale, *scale);
    else if (withQuantity)
        query = goodsQuery(kind, typedText, settings.quantityColumn);
    else
        query = goodsQuery(kind, typedText);
    // Without printed prices no filter is set and the two price columns are not added.
    if (kind == LookupKind::Changed && printed)
        addChangedStep(query, std::move(printed));
    settings.goodsFields.addTo(query, account);
    return query;
}

} // namespace data
