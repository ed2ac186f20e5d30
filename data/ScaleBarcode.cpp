/*
 * Splits a scale's barcode into its PLU and its price or weight, following a layout set in
 * install.ini. ScaleSettings::load() checks the settings and throws on bad ones, so
 * readScaleBarcode() can rely on a layout of P and V only. A barcode that does not fit is no error
 * there: it yields nullopt. Both sides count the length as prefix, layout and one check digit.
 */
#include "data/ScaleBarcode.h"

#include "data/Failure.h"
#include "data/LayeredIni.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace data {

namespace {

// Accepts ASCII digits only, since callers subtract '0' from the characters; an empty text gives
// false.
bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

// Expects digits without the check digit. For "211234501234" the weighted sum is 54, so the check
// digit is 6; the outer remainder turns 10 into 0 when the sum is a multiple of ten.
int gs1CheckDigitOf(QStringView digits)
{
    int sum = 0;
    // From the right, the digits weigh 3, 1, 3, ...
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(digits.size() - 1 - i).unicode() - u'0';
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return (10 - sum % 10) % 10;
}

ScaleSettings ScaleSettings::load(const QString &dir)
{
    const LayeredIni ini = LayeredIni::installIni(dir);
    ScaleSettings scale;
    scale.prefix = ini.readText(QStringLiteral("scale"), QStringLiteral("prefix"), QString()).trimmed();
    scale.path = QDir::toNativeSeparators(ini.path());
    scale.layout = ini.readText(QStringLiteral("scale"), QStringLiteral("layout"), QStringLiteral("PPPPPVVVVV")).trimmed().toUpper();
    scale.column = ini.readText(QStringLiteral("scale"), QStringLiteral("column"), QString()).trimmed();
    // Without a prefix the layout and column are returned unchecked, so mistakes in them raise no
    // error.
    if (scale.prefix.isEmpty())
        return scale;
    const auto refuse = [&scale](const QString &key, const QString &value, const QString &why) {
        return Failure(QCoreApplication::translate("ScaleBarcode", "The scale setting %1=%2 in %3 [scale] is not valid: %4")
                           .arg(key, quoted(value), scale.path, why));
    };
    if (scale.prefix.size() > 3 || !allDigits(scale.prefix))
        throw refuse(QStringLiteral("prefix"), scale.prefix,
                     QCoreApplication::translate("ScaleBarcode", "give the 1 to 3 leading digits of the scale's barcodes."));
    static const QRegularExpression layout(QStringLiteral("^[PV]+$"));
    // The 1 stands for the check digit: prefix "21" with the default ten-place layout gives 13,
    // while a one-digit prefix needs a longer layout. V may be absent, but at least one P is
    // required.
    const qsizetype length = scale.prefix.size() + scale.layout.size() + 1;
    if (!layout.match(scale.layout).hasMatch() || !scale.layout.contains(u'P') || (length != 13 && length != 18))
        throw refuse(QStringLiteral("layout"), scale.layout,
                     QCoreApplication::translate("ScaleBarcode", "give P for each digit of the PLU and V for each digit of "
                                                                 "the price or weight, so that with the prefix and the check "
                                                                 "digit the barcode has 13 or 18 digits."));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!scale.column.isEmpty() && !identifier.match(scale.column).hasMatch())
        throw refuse(QStringLiteral("column"), scale.column,
                     QCoreApplication::translate("ScaleBarcode", "give a column of l_goods, of letters, digits and _ only."));
    return scale;
}

std::optional<ScaleReading> readScaleBarcode(const ScaleSettings &scale, const QString &barcode)
{
    if (!scale.enabled())
        return std::nullopt;
    const QString text = barcode.trimmed();
    // The length and digit tests must precede the check-digit test, which does arithmetic on the
    // characters and takes the last one.
    if (text.size() != scale.prefix.size() + scale.layout.size() + 1 || !allDigits(text) || !text.startsWith(scale.prefix))
        return std::nullopt;
    if (gs1CheckDigitOf(QStringView(text).chopped(1)) != text.back().unicode() - u'0')
        return std::nullopt;
    ScaleReading reading;
    // Each layout letter sends the digit at its place to one of the two texts, so P and V may be
    // mixed in any order. With prefix "21" and layout PPPPPVVVVV, "2112345012346" gives plu
    // "12345" and value "01234", leading zero kept.
    for (qsizetype i = 0; i < scale.layout.size(); ++i)
        (scale.layout.at(i) == u'P' ? reading.plu : reading.value) += text.at(scale.prefix.size() + i);
    return reading;
}

} // namespace data
