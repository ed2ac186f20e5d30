#include "labels/Barcode.h"

#include "data/Failure.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QTransform>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace labels {

namespace {

// Zint's vector output uses two units per module at scale 1.
constexpr double kUnitsPerModule = 2.0;
// Encodings kept for repeated painting; a print run needs one per distinct barcode on a page.
constexpr int kCacheEntries = 128;

bool isDigits(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

/// The GS1 modulo-10 check digit of @p digits (which do not include it).
int gs1CheckDigit(QStringView digits)
{
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (it->unicode() - u'0') * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

} // namespace

qsizetype firstControlCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() < 0x20 || text.at(i).unicode() == 0x7f)
            return i;
    return -1;
}

namespace {

bool hasValidCheckDigit(const QString &digits)
{
    return gs1CheckDigit(QStringView(digits).chopped(1)) == digits.back().unicode() - u'0';
}

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

[[noreturn]] void refuse(const QString &symbology, const QString &data, const QString &reason)
{
    throw data::Failure(QCoreApplication::translate("Barcode", "Cannot encode \"%1\" as %2: %3")
                            .arg(data::quoted(data), symbologyTitle(symbology), data::quoted(reason, data::quotedLength * 2)));
}

/// Retail numbers of a length that Zint would pad or reinterpret are refused before Zint sees
/// them. Returns Zint's symbology number and the text to hand over.
std::pair<int, QString> zintInput(const QString &symbology, const QString &data)
{
    auto requireDigits = [&](int withoutCheck) {
        if (!isDigits(data) || (data.size() != withoutCheck && data.size() != withoutCheck + 1)) {
            refuse(symbology, data,
                   QCoreApplication::translate("Barcode", "%1 or %2 digits expected").arg(withoutCheck).arg(withoutCheck + 1));
        }
        return data.size() == withoutCheck;
    };

    if (data.isEmpty())
        refuse(symbology, data, QCoreApplication::translate("Barcode", "no data"));
    // Code 128 and the 2D codes could carry them, but a goods barcode never holds them: such a
    // value is binary data or a damaged record, not what the label is to say.
    if (const qsizetype at = firstControlCharacter(data); at >= 0)
        refuse(symbology, data,
               QCoreApplication::translate("Barcode", "it holds the control character U+%1 at position %2")
                   .arg(data.at(at).unicode(), 4, 16, QLatin1Char('0'))
                   .arg(at + 1));

    if (symbology == u"ean13")
        return {requireDigits(12) ? BARCODE_EANX : BARCODE_EANX_CHK, data};
    if (symbology == u"ean8")
        return {requireDigits(7) ? BARCODE_EANX : BARCODE_EANX_CHK, data};
    if (symbology == u"upca")
        return {requireDigits(11) ? BARCODE_UPCA : BARCODE_UPCA_CHK, data};
    if (symbology == u"itf14") {
        if (requireDigits(13))
            return {BARCODE_ITF14, data};
        // Zint takes ITF-14 without its check digit only, so a given one is verified here.
        const int expected = gs1CheckDigit(QStringView(data).chopped(1));
        if (expected != data.back().unicode() - u'0') {
            refuse(symbology, data, QCoreApplication::translate("Barcode", "Invalid check digit '%1', expecting '%2'")
                                        .arg(data.back()).arg(expected));
        }
        return {BARCODE_ITF14, data.chopped(1)};
    }
    if (symbology == u"code128")
        return {BARCODE_CODE128, data};
    if (symbology == u"code39")
        return {BARCODE_CODE39, data};
    if (symbology == u"qr")
        return {BARCODE_QRCODE, data};
    if (symbology == u"datamatrix" || symbology == u"gs1datamatrix")
        return {BARCODE_DATAMATRIX, data};
    if (symbology == u"gs1128")
        return {BARCODE_GS1_128, data};
    if (symbology == u"gs1qr")
        return {BARCODE_QRCODE, data};
    throw data::Failure(QCoreApplication::translate("Barcode", "Unknown barcode type \"%1\"").arg(data::quoted(symbology)));
}

BarcodeSymbol encodeUncached(const QString &symbology, const QString &data)
{
    // No symbology holds more than a QR code's 7,089 digits; a longer value (a damaged record)
    // is refused before the encoder spends its time on it.
    constexpr qsizetype longestData = 7089;
    if (data.size() > longestData)
        refuse(symbology, data, QCoreApplication::translate("Barcode", "%1 characters, more than any barcode holds").arg(data.size()));
    const auto [zintSymbology, input] = zintInput(symbology, data);
    const QByteArray utf8 = input.toUtf8();

    std::unique_ptr<zint_symbol, SymbolDeleter> zs(ZBarcode_Create());
    if (!zs)
        refuse(symbology, data, QCoreApplication::translate("Barcode", "out of memory"));
    zs->symbology = zintSymbology;
    // The GS1 symbologies take the element string in its bracketed form; Zint checks it again
    // and puts the FNC1 where the scanner needs it.
    const bool elementString = symbology == u"gs1datamatrix" || symbology == u"gs1128";
    zs->input_mode = elementString ? (GS1_MODE | GS1PARENS_MODE) : UNICODE_MODE;
    zs->output_options = BARCODE_QUIET_ZONES;
    zs->show_hrt = 1;
    const bool twoDimensional = zintSymbology == BARCODE_QRCODE || zintSymbology == BARCODE_DATAMATRIX;
    // Without an ECI, Zint reads 2-D input as Latin-1 (QR falls back to Shift JIS), which
    // cannot carry Chinese text; scanners expect UTF-8 announced by ECI 26.
    if (twoDimensional && !isAscii(input))
        zs->eci = 26;

    const int result = ZBarcode_Encode_and_Buffer_Vector(
        zs.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    if (result >= ZINT_ERROR || !zs->vector)
        refuse(symbology, data, QString::fromUtf8(zs->errtxt));

    BarcodeSymbol symbol;
    symbol.symbology = symbology;
    symbol.twoDimensional = twoDimensional;
    const QString zintText = QString::fromUtf8(reinterpret_cast<const char *>(zs->text));
    if (symbology == u"code39") {
        symbol.data = zintText;
        if (symbol.data.startsWith(u'*') && symbol.data.endsWith(u'*') && symbol.data.size() >= 2)
            symbol.data = symbol.data.mid(1, symbol.data.size() - 2);
    } else if (symbology == u"ean13" || symbology == u"ean8" || symbology == u"upca"
               || symbology == u"itf14") {
        symbol.data = zintText;
    } else {
        symbol.data = data;
    }

    const zint_vector *vector = zs->vector;
    symbol.width = vector->width / kUnitsPerModule;
    symbol.height = vector->height / kUnitsPerModule;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        // Zint paints in the foreground colour unless a rectangle names another (colour >= 1,
        // only in colour symbologies not offered here); white ones are gaps.
        if (r->colour == 8)
            continue;
        symbol.bars.append(QRectF(r->x / kUnitsPerModule, r->y / kUnitsPerModule,
                                  r->width / kUnitsPerModule, r->height / kUnitsPerModule));
    }
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        BarcodeSymbol::Text text;
        text.position = QPointF(s->x / kUnitsPerModule, s->y / kUnitsPerModule);
        text.size = s->fsize / kUnitsPerModule;
        text.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        text.halign = s->halign;
        text.width = s->width / kUnitsPerModule;
        symbol.texts.append(text);
    }
    return symbol;
}

/// The font at a fixed pixel size; the caller scales the painter by unitsPerPixel. Point sizes
/// on a scaled painter would be converted with the device's resolution and come out many
/// times too large or too small.
struct ScaledFont
{
    static constexpr int pixelSize = 100;
    QFont font;
    double unitsPerPixel = 0;

    ScaledFont(const FontChoice &fontChoice, double unitsPerMm)
    {
        if (fontChoice.family.isEmpty()) {
            font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("DejaVu Sans")});
            font.setStyleHint(QFont::SansSerif);
        } else {
            font.setFamily(fontChoice.family);
        }
        font.setPixelSize(pixelSize);
        font.setBold(fontChoice.bold);
        font.setItalic(fontChoice.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        unitsPerPixel = std::max(fontChoice.pointSize, 0.5) * 25.4 / 72.0 * unitsPerMm / pixelSize;
    }
};

/// The text band below the bars, in the units of @p scaled, of a symbol @p height high.
double textBand(const ScaledFont &scaled, bool showText, double height)
{
    if (!showText)
        return 0;
    return std::min(QFontMetricsF(scaled.font).height() * scaled.unitsPerPixel, height / 2);
}

// The painting functions below work in dot units: one unit is one device dot, and whole
// numbers are dot boundaries.

/// Fills the rect between two snapped corners; edges are rounded to whole dots.
void fillBar(QPainter &painter, double left, double top, double right, double bottom, const QColor &colour)
{
    const double x0 = std::round(left), x1 = std::round(right);
    const double y0 = std::round(top), y1 = std::round(bottom);
    if (x1 > x0 && y1 > y0)
        painter.fillRect(QRectF(x0, y0, x1 - x0, y1 - y0), colour);
}

void paintTwoDimensional(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &rect,
                         const QColor &colour)
{
    const double fit = std::min(rect.width() / symbol.width, rect.height() / symbol.height);
    const int module = std::max(1, int(std::floor(fit + 1e-9)));
    const double left = std::round(rect.left() + (rect.width() - symbol.width * module) / 2);
    const double top = std::round(rect.top() + (rect.height() - symbol.height * module) / 2);
    for (const QRectF &bar : symbol.bars) {
        // Edges are whole modules in Zint's layout; rounding keeps them whole dots.
        fillBar(painter, left + std::round(bar.left()) * module, top + std::round(bar.top()) * module,
                left + std::round(bar.right()) * module, top + std::round(bar.bottom()) * module, colour);
    }
}

void paintLinear(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &rect, bool showText,
                 const FontChoice &fontChoice, const QColor &colour, double dotsPerMm)
{
    const int module = std::max(1, int(std::floor(rect.width() / symbol.width + 1e-9)));
    const double left = std::round(rect.left() + (rect.width() - symbol.width * module) / 2);

    double barsTop = symbol.bars.front().top();
    double normalBottom = symbol.bars.front().bottom();
    double longBottom = normalBottom;
    for (const QRectF &bar : symbol.bars) {
        barsTop = std::min(barsTop, bar.top());
        normalBottom = std::min(normalBottom, bar.bottom());
        longBottom = std::max(longBottom, bar.bottom());
    }
    const bool retail = symbol.symbology == u"ean13" || symbol.symbology == u"ean8"
        || symbol.symbology == u"upca";
    showText = showText && !symbol.texts.isEmpty();

    const ScaledFont scaled(fontChoice, dotsPerMm);
    const QFontMetricsF metrics(scaled.font);
    const double band = textBand(scaled, showText, rect.height());

    // Vertical layout: bars span [barsTop, shortBottom] onto [rect top, barsBottom]. With text
    // on an EAN/UPC symbol the longer guard bars reach on into the upper half of the band,
    // between the digit groups; otherwise every bar is scaled alike.
    const double shortBottom = showText && retail ? normalBottom : longBottom;
    const double barsBottom = rect.bottom() - band;
    const double guard = band / 2;
    const double span = std::max(shortBottom - barsTop, 1e-9);
    const auto mapY = [&](double y) {
        if (y <= shortBottom)
            return rect.top() + (y - barsTop) / span * (barsBottom - rect.top());
        return barsBottom + (y - shortBottom) / (longBottom - shortBottom) * guard;
    };

    for (const QRectF &bar : symbol.bars) {
        fillBar(painter, left + std::round(bar.left()) * module, mapY(bar.top()),
                left + std::round(bar.right()) * module, mapY(bar.bottom()), colour);
    }

    if (!showText)
        return;

    // UPC-A prints its outer digits smaller; Zint gives each part its size.
    double largest = 0;
    for (const BarcodeSymbol::Text &part : symbol.texts)
        largest = std::max(largest, part.size);
    const auto relativeSize = [largest](const BarcodeSymbol::Text &part) {
        return largest > 0 && part.size > 0 ? part.size / largest : 1.0;
    };

    // Each part must fit the room Zint leaves it: between the guard bars around its centre for
    // EAN/UPC digit groups, its suggested width otherwise. One common shrink keeps the digits
    // of all parts in proportion.
    double shrink = 1.0;
    for (const BarcodeSymbol::Text &part : symbol.texts) {
        double room = part.width > 0 ? part.width : symbol.width;
        if (retail && part.halign == 0) {
            double gapLeft = 0, gapRight = symbol.width;
            for (const QRectF &bar : symbol.bars) {
                if (bar.bottom() <= normalBottom)
                    continue;
                if (bar.right() <= part.position.x())
                    gapLeft = std::max(gapLeft, bar.right());
                else if (bar.left() >= part.position.x())
                    gapRight = std::min(gapRight, bar.left());
            }
            room = std::min(room, gapRight - gapLeft - 2);
        }
        const double width = metrics.horizontalAdvance(part.text) * scaled.unitsPerPixel * relativeSize(part);
        if (width > 0 && room > 0)
            shrink = std::min(shrink, room * module / width);
    }

    const double scale = scaled.unitsPerPixel * shrink;
    const double baseline = rect.bottom() - metrics.descent() * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(scaled.font);
    painter.setPen(colour);
    for (const BarcodeSymbol::Text &part : symbol.texts) {
        const double advance = metrics.horizontalAdvance(part.text);
        painter.save();
        painter.translate(left + part.position.x() * module, baseline);
        painter.scale(scale * relativeSize(part), scale * relativeSize(part));
        const double offset = part.halign == 1 ? 0 : part.halign == 2 ? -advance : -advance / 2;
        painter.drawText(QPointF(offset, 0), part.text);
        painter.restore();
    }
    painter.restore();
}
} // namespace

QStringList supportedSymbologies()
{
    return {QStringLiteral("auto"), QStringLiteral("ean13"), QStringLiteral("ean8"),
            QStringLiteral("upca"), QStringLiteral("code128"), QStringLiteral("code39"),
            QStringLiteral("itf14"), QStringLiteral("qr"), QStringLiteral("datamatrix"),
            QStringLiteral("gs1datamatrix"), QStringLiteral("gs1128"), QStringLiteral("gs1qr")};
}

QString symbologyTitle(const QString &symbology)
{
    const QString name = symbology.trimmed().toLower();
    if (name == u"auto")
        return QCoreApplication::translate("Barcode", "Auto (EAN/UPC or Code 128)");
    if (name == u"ean13")
        return QStringLiteral("EAN-13");
    if (name == u"ean8")
        return QStringLiteral("EAN-8");
    if (name == u"upca")
        return QStringLiteral("UPC-A");
    if (name == u"code128")
        return QStringLiteral("Code 128");
    if (name == u"code39")
        return QStringLiteral("Code 39");
    if (name == u"itf14")
        return QStringLiteral("ITF-14");
    if (name == u"qr")
        return QStringLiteral("QR Code");
    if (name == u"datamatrix")
        return QStringLiteral("Data Matrix");
    if (name == u"gs1datamatrix")
        return QStringLiteral("GS1 DataMatrix");
    if (name == u"gs1128")
        return QStringLiteral("GS1-128");
    if (name == u"gs1qr")
        return QCoreApplication::translate("Barcode", "QR Code (GS1 Digital Link)");
    return symbology;
}

QString resolveSymbology(const QString &symbology, const QString &data)
{
    const QString name = symbology.trimmed().toLower();
    if (!name.isEmpty() && name != u"auto")
        return name;
    if (isDigits(data)) {
        if (data.size() == 13)
            return QStringLiteral("ean13");
        if (data.size() == 12)
            return hasValidCheckDigit(data) ? QStringLiteral("upca") : QStringLiteral("ean13");
        if (data.size() == 8 && hasValidCheckDigit(data))
            return QStringLiteral("ean8");
    }
    return QStringLiteral("code128");
}

BarcodeSymbol encodeBarcode(const QString &symbology, const QString &data)
{
    static QMutex mutex;
    static QCache<QString, BarcodeSymbol> cache(kCacheEntries);

    const QString resolved = resolveSymbology(symbology, data);
    const QString key = resolved + QChar(0) + data;
    {
        QMutexLocker lock(&mutex);
        if (const BarcodeSymbol *hit = cache.object(key))
            return *hit;
    }
    BarcodeSymbol symbol = encodeUncached(resolved, data);
    QMutexLocker lock(&mutex);
    cache.insert(key, new BarcodeSymbol(symbol));
    return symbol;
}

void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &rectMm,
                  bool showText, const FontChoice &font, const QColor &colour, double dotsPerMm)
{
    if (symbol.bars.isEmpty() || symbol.width <= 0 || symbol.height <= 0 || dotsPerMm <= 0
        || rectMm.width() <= 0 || rectMm.height() <= 0)
        return;

    // Painting happens in dot units. When the painter maps millimetres onto the device at
    // dotsPerMm without rotation (a printer, a PDF or an image of that resolution), those are
    // the device's own pixels, so a label placed at a fraction of a dot still gets bar edges
    // on dot boundaries. Otherwise (a zoomed preview) they are the dot grid of the painter's
    // millimetres. Whole numbers are exact there, which a round trip through millimetres is
    // not: an edge a hair short of a dot boundary comes out as a grey column.
    // The caller's render hints stay: snapped edges are crisp with antialiasing as well.
    painter.save();
    const QTransform device = painter.deviceTransform();
    const auto matches = [dotsPerMm](double scale) { return std::abs(scale - dotsPerMm) <= 1e-6 * dotsPerMm; };
    QRectF rect;
    if (device.type() <= QTransform::TxScale && matches(device.m11()) && matches(device.m22())) {
        rect = device.mapRect(rectMm);
        painter.resetTransform();
    } else {
        rect = QRectF(rectMm.topLeft() * dotsPerMm, rectMm.size() * dotsPerMm);
        painter.scale(1 / dotsPerMm, 1 / dotsPerMm);
    }
    if (symbol.twoDimensional)
        paintTwoDimensional(painter, symbol, rect, colour);
    else
        paintLinear(painter, symbol, rect, showText, font, colour, dotsPerMm);
    painter.restore();
}

double barcodeTextBandMm(const BarcodeSymbol &symbol, double heightMm, bool showText, const FontChoice &font)
{
    if (symbol.twoDimensional || symbol.texts.isEmpty())
        return 0;
    return textBand(ScaledFont(font, 1.0), showText, heightMm);
}

} // namespace labels
