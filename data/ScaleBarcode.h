#pragma once

#include <QString>
#include <optional>

namespace data {

/// The in-store barcodes a scale prints on weighed goods, from install.ini [scale]:
///   prefix  the leading digits that mark them (prefix=20); none: no barcode is a scale's
///   layout  what follows the prefix up to the check digit: P for a digit of the goods' PLU,
///           V for a digit of the price or weight (PPPPPVVVVV); the whole barcode is 13 or 18
///           digits with the check digit
///   column  the column of l_goods holding the PLU; none: the goods code
struct ScaleSettings
{
    QString prefix;
    QString layout;
    QString column;
    /// The install.ini the section was read from, for messages.
    QString path;

    bool enabled() const { return !prefix.isEmpty(); }

    /// Reads [scale] from the install.ini files of @p dir. Throws Failure naming the file for
    /// a prefix that is not 1 to 3 digits, a layout of other letters than P and V, without a P,
    /// or of a length that makes no 13- or 18-digit barcode, and a column that is no plain
    /// identifier.
    static ScaleSettings load(const QString &dir);
};

/// What a scale's barcode carries.
struct ScaleReading
{
    QString plu;    ///< the P digits, as printed (leading zeros kept)
    QString value;  ///< the V digits
};

/// The reading of @p barcode when it is one of the scale's: all digits, the layout's length,
/// the prefix in front and a right GS1 check digit at the end; nothing otherwise.
std::optional<ScaleReading> readScaleBarcode(const ScaleSettings &scale, const QString &barcode);

/// The GS1 modulo-10 check digit of @p digits (which do not include it).
int gs1CheckDigitOf(QStringView digits);

} // namespace data
