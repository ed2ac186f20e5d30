#pragma once

#include "labels/Template.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QStringList>

class QPainter;

// Barcodes: validate and encode through Zint into plain primitives (BarcodeSymbol), then paint
// those primitives with module widths snapped to whole device dots. Encoding needs no painter,
// so it can be checked on its own. All functions are to be called from the UI thread; the
// encoding cache is nevertheless guarded, so a print run in another thread would stay safe.

namespace labels {

/// Symbology names: "auto", "ean13", "ean8", "upca", "code128", "code39", "itf14", "qr",
/// "datamatrix", and the GS1 ones "gs1datamatrix", "gs1128" (data: the bracketed element
/// string) and "gs1qr" (data: the GS1 Digital Link URI); see labels/Gs1.h.
QStringList supportedSymbologies();

/// Human-readable name, e.g. "EAN-13". An unknown name comes back as given.
QString symbologyTitle(const QString &symbology);

/// "auto" (and an empty name, a control's default) picks a retail symbology when the data is a valid retail number, code128 otherwise:
/// - 13 digits: ean13. This includes a wrong check digit, so that encodeBarcode refuses a
///   mistyped EAN-13 instead of printing it as a Code 128 of a number that no till knows.
/// - 12 digits: upca when the last digit is a correct UPC-A check digit, otherwise ean13 (an
///   EAN-13 whose check digit is added).
/// - 8 digits with a correct EAN-8 check digit: ean8. Eight digits with another last digit are
///   far more often a shop's own goods code than a mistyped EAN-8, so they become code128.
/// - anything else (letters, other lengths, empty): code128.
/// Other names come back lower-cased (and trimmed).
QString resolveSymbology(const QString &symbology, const QString &data);

struct BarcodeSymbol
{
    QString symbology;   ///< resolved
    QString data;        ///< as encoded (e.g. 13 digits after a check digit was added)
    QList<QRectF> bars;  ///< in module units, origin at the symbol's top-left, quiet zones included
    /// A human-readable part, in module units as Zint places it. halign: 0 centre, 1 left,
    /// 2 right, relative to position.x(); position.y() is the baseline. width: the width Zint
    /// suggests for the part (0: none), used to keep EAN/UPC digit groups between the guards.
    struct Text
    {
        QPointF position;
        double size;
        QString text;
        int halign;
        double width = 0;
    };
    QList<Text> texts;
    double width = 0, height = 0;  ///< module units, quiet zones included
    bool twoDimensional = false;
};

/// Encodes @p data in @p symbology ("auto" is resolved first). Throws data::Failure with a
/// message naming the data and the symbology and carrying Zint's error text when the data
/// cannot be encoded, e.g. "Error 275: Invalid check digit '0', expecting '2'".
/// Retail numbers are checked here before Zint sees them, because Zint zero-fills short input
/// into a different number: ean13 takes 12 digits (the check digit is added) or 13 (verified),
/// ean8 7 or 8, upca 11 or 12, itf14 13 or 14; any other length or a non-digit is refused.
/// Empty data is refused for every symbology. Results are kept in a small bounded cache keyed
/// by (symbology, data), since a print run encodes the same barcode for every copy.
BarcodeSymbol encodeBarcode(const QString &symbology, const QString &data);

/// Where @p text holds its first C0 control character (NUL included) or DEL, or -1: such a
/// value is refused as a barcode, whatever the symbology.
qsizetype firstControlCharacter(QStringView text);

/// Paints @p symbol into @p rectMm; the painter's coordinates are millimetres.
/// - The module width is the largest whole number of device dots (@p dotsPerMm) whose symbol,
///   quiet zones included, still fits the rect's width, and at least 1 dot (a rect too narrow
///   for that lets the symbol overflow it rather than print an unreadable one).
/// - Every bar edge lies on a device dot boundary: when the painter's scale is dotsPerMm (a
///   printer, a PDF or an image of that resolution) on the device's pixels, otherwise on the
///   dot grid of the painter's own coordinates.
/// - The symbol is centred horizontally in the rect with its snapped width.
/// - 1-D symbols fill the rect's height, less a text band when @p showText; EAN/UPC guard bars
///   then reach into the band between the digit groups. 2-D symbols have square modules and
///   are centred in the rect; Zint gives them no human-readable text, so none is painted.
/// - @p font sizes the text in typographic points; @p colour paints bars and text.
void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &rectMm,
                  bool showText, const FontChoice &font, const QColor &colour, double dotsPerMm);

/// The height in millimetres of the text band that paintBarcode leaves below the bars of a
/// 1-D @p symbol in a rect @p heightMm high (0 without text): the bars above it are what
/// scanners read.
double barcodeTextBandMm(const BarcodeSymbol &symbol, double heightMm, bool showText, const FontChoice &font);

} // namespace labels
