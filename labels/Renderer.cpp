/*
 * Paints the controls of a label with a painter whose unit is the millimetre, and works out how
 * labels lie on the page. paintLabel() hands each control to paintControl(), which converts its
 * rectangle to millimetres and calls the painting function for its kind; texts and barcodes get
 * their content from resolvedText(). The page functions build on each other: page size and label
 * count decide whether the template is a roll label, that decides whether the feed is turned, and
 * the feed size and page transform follow from it.
 */
#include "labels/Renderer.h"

#include "data/Failure.h"
#include "data/Quoted.h"
#include "labels/Barcode.h"
#include "labels/Gs1.h"
#include "labels/LabelLimits.h"
#include "labels/RenderCache.h"
#include "labels/ShownText.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>

// The renderer keeps no state of its own: what it reuses between labels is in the caller's
// RenderCache (RenderContext::cache), so two threads each painting with their own cache share
// nothing.

namespace labels {

namespace {

// Text is laid out in hundredths of a millimetre: QFont pixel sizes are whole numbers, and on
// a painter in millimetres a whole number is far too coarse for label type. A point size
// would be converted with the device's resolution and then scaled again by the painter.
constexpr double kTextUnitsPerMm = 100.0;

// The lowest byte is red and the third is blue, so 0x0000FF gives pure red. Passing the number to
// QColor directly would swap the two.
QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The centre bit wins over right or bottom when both are set; with neither set, the text goes to
// the left or the top.
Qt::Alignment toQtAlignment(int code)
{
    Qt::Alignment alignment;
    if (code & AlignHCenter)
        alignment |= Qt::AlignHCenter;
    else if (code & AlignRight)
        alignment |= Qt::AlignRight;
    else
        alignment |= Qt::AlignLeft;
    if (code & AlignVCenter)
        alignment |= Qt::AlignVCenter;
    else if (code & AlignBottom)
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

// A point is 1/72 inch, so 10 pt is 3.528 mm, which gives 353 text units. The result is at least
// 1, because QFont does not take a pixel size of 0.
int textPixelSize(double pointSize)
{
    return qMax(1, qRound(pointSize * 25.4 / 72.0 * kTextUnitsPerMm));
}

void paintText(QPainter &painter, const Control &control, const QRectF &rectMm,
               const QString &value, RenderCache &cache)
{
    if (value.isEmpty() || rectMm.width() <= 0 || rectMm.height() <= 0)
        return;
    const QString text = shownText(value);
    // The box is enlarged by the factor that the painter is scaled down by below, so it stays in
    // place: a box 40 mm wide is laid out as 4000 units.
    const QRectF rect(rectMm.x() * kTextUnitsPerMm, rectMm.y() * kTextUnitsPerMm,
                      rectMm.width() * kTextUnitsPerMm, rectMm.height() * kTextUnitsPerMm);
    int flags = int(toQtAlignment(control.textAlign));
    if (control.wordWrap)
        flags |= Qt::TextWordWrap;
    int pixelSize = textPixelSize(control.font.pointSize);
    // The fit must be measured with the same flags and the same shown text that drawText() gets,
    // or the chosen size would not suit what is painted.
    if (control.shrinkToFit)
        pixelSize = cache.fittedPixelSize(control.font, pixelSize, rect, flags, text);

    painter.save();
    painter.scale(1.0 / kTextUnitsPerMm, 1.0 / kTextUnitsPerMm);
    painter.setFont(cache.font(control.font, pixelSize));
    painter.setPen(toQColor(control.color));
    painter.drawText(rect, flags, text);
    painter.restore();
}

// The line width is taken as millimetres and is not converted with the template's unit, unlike the
// control's rectangle. At 8 dots per mm a zero width becomes 0.125 mm.
QPen strokePen(const Control &control, const RenderContext &context)
{
    // A zero line width is the thinnest line the device can show: one dot.
    const double width = control.lineWidth > 0 ? control.lineWidth : 1.0 / context.dotsPerMm;
    QPen pen(toQColor(control.color), width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintShape(QPainter &painter, const Control &control, const QRectF &rectMm,
                const RenderContext &context)
{
    painter.save();
    const QPen pen = strokePen(control, context);
    // A line uses the rectangle as it stands, signs included: with a negative height it rises from
    // bottom left to top right. Normalizing it would flip it to the other diagonal.
    if (control.kind == ControlKind::Line) {
        painter.setPen(pen);
        painter.drawLine(rectMm.topLeft(), rectMm.bottomRight());
        painter.restore();
        return;
    }
    const QRectF rect = rectMm.normalized();
    // The stroke is kept inside the control's rectangle, so that a frame drawn at the label's
    // edge is not cut off.
    const double inset = control.lineWidth > 0 ? pen.widthF() / 2 : 0;
    // A box 10 mm wide with a 0.5 mm line is drawn 9.5 mm wide, so the outer edge of its stroke
    // falls on the control's edge.
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    // Zero width means something else here than for a line: a box or ellipse then has no outline
    // and shows its fill alone, if it has one.
    painter.setPen(control.lineWidth > 0 ? pen : QPen(Qt::NoPen));
    painter.setBrush(control.filled ? QBrush(toQColor(control.fillColor)) : QBrush(Qt::NoBrush));
    if (control.kind == ControlKind::Box)
        painter.drawRect(inner);
    else
        painter.drawEllipse(inner);
    painter.restore();
}

void paintImage(QPainter &painter, const Control &control, const QRectF &rectMm, RenderCache &cache)
{
    if (control.image.isEmpty())
        return;
    const QImage &image = cache.picture(control.image);
    // A picture left out without a word would print labels that look complete.
    if (image.isNull())
        throw data::Failure(QCoreApplication::translate("labels::Renderer",
                                                        "The picture of the control \"%1\" cannot be shown: %2")
                                .arg(control.name, pictureProblem(control.image, true)));
    QRectF target = rectMm.normalized();
    // The picture is fitted into the box and centred: one of 200 by 100 pixels in a box of 30 by
    // 30 mm becomes 30 by 15 mm, with 7.5 mm free above and below.
    if (control.keepAspect && image.width() > 0 && image.height() > 0) {
        QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.x() + (target.width() - size.width()) / 2,
                        target.y() + (target.height() - size.height()) / 2, size.width(),
                        size.height());
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

// Stands in for a control that has nothing to show yet, in design mode only. The pen of width 0
// stays one device pixel wide at any zoom, and a temporary Control lets paintText() draw the
// caption.
void paintDesignPlaceholder(QPainter &painter, const QRectF &rectMm, const QString &caption, RenderCache &cache)
{
    painter.save();
    QPen pen(QColor(160, 160, 160), 0);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rectMm.normalized());
    Control text;
    text.font.pointSize = 6;
    text.color = 0xA0A0A0;
    text.textAlign = AlignHCenter | AlignVCenter;
    paintText(painter, text, rectMm.normalized(), caption, cache);
    painter.restore();
}

// Needs a cache in the context, which paintControl() provides. An encoding failure is not caught
// here, so it reaches whoever paints the label.
void paintBarcodeControl(QPainter &painter, const Control &control, const QRectF &rectMm,
                         const Record &values, const RenderContext &context)
{
    const QString data = resolvedText(control, values);
    if (data.isEmpty()) {
        // Nothing to encode (goods without a barcode): the label is printed without one.
        if (context.mode == DisplayMode::Design)
            paintDesignPlaceholder(painter, rectMm, control.symbology, *context.cache);
        return;
    }
    const BarcodeSymbol symbol = encodeBarcode(control.symbology, data);
    paintBarcode(painter, symbol, rectMm.normalized(), control.showText, control.font,
                 toQColor(control.color), context.dotsPerMm);
}

// Replaces each [#field#] mark by the record's text, or by nothing when the record lacks the
// field. With A = 7, "No. [#A#]/[#B" becomes "No. 7/[#B": a mark that is not closed stays as
// typed. Inserted texts are not searched for marks again.
void appendMerged(QString &out, const QString &text, const Record &values)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("[#"), from);
        if (open < 0)
            break;
        // The search starts behind the opening mark, so the single # of "[#]" cannot count as part
        // of both marks.
        const qsizetype close = text.indexOf(QLatin1String("#]"), open + 2);
        if (close < 0)
            break;
        out += QStringView(text).mid(from, open - from);
        out += values.value(text.mid(open + 2, close - open - 2));
        from = close + 2;
    }
    out += QStringView(text).mid(from);
}

} // namespace

// The signs of width and height are kept, and callers normalize where they need to. No margin or
// label origin is added, so the painter must already stand at the label's top left corner.
QRectF controlRectMm(const Template &tpl, const Control &control)
{
    const double k = mmPerUnit(tpl.unit);
    return QRectF(control.left * k, control.top * k, control.width * k, control.height * k);
}

QString gs1BarcodeData(const Control &control, const Record &values)
{
    // The text holds the identifiers and their fields; a bound field may hold a whole
    // element string of its own.
    const QString pattern = control.text.isEmpty() && !control.field.isEmpty()
                                ? QStringLiteral("[#") + control.field + QStringLiteral("#]")
                                : control.text;
    const QString elements = gs1ElementText(pattern, values);
    // Empty data returns before the GTIN check, so goods without a code leave the barcode out
    // instead of stopping the run with an error.
    if (elements.isEmpty() || control.symbology.trimmed().toLower() != u"gs1qr")
        return elements;
    if (!elements.startsWith(QLatin1String("(01)")))
        throw data::Failure(QCoreApplication::translate("Gs1", "A GS1 Digital Link starts with the GTIN (01): \"%1\".")
                                .arg(data::quoted(control.text)));
    return gs1DigitalLink(elements);
}

// A text box gives its text untouched, even if it contains [#. For a barcode the GS1 kinds come
// first, then a bound field, and its own text is merged only when no field is bound. Lines, shapes
// and pictures give an empty text.
QString resolvedText(const Control &control, const Record &values)
{
    switch (control.kind) {
    case ControlKind::TextBox:
        return control.text;
    case ControlKind::FieldText:
        return values.value(control.field);
    case ControlKind::Barcode:
        if (isGs1Symbology(control.symbology))
            return gs1BarcodeData(control, values);
        if (!control.field.isEmpty())
            return values.value(control.field);
        [[fallthrough]];
    case ControlKind::MergeText: {
        if (!control.text.contains(QLatin1String("[#")))
            return control.text;
        QString out;
        out.reserve(control.text.size());
        appendMerged(out, control.text, values);
        return out;
    }
    default:
        return QString();
    }
}

void paintControl(QPainter &painter, const Template &tpl, const Control &control,
                  const Record &values, const RenderContext &context)
{
    if (!control.visible)
        return;
    // Without a cache of the caller's, one for this control alone.
    std::unique_ptr<RenderCache> ownCache;
    // The caller's context is const, so the cache is set in a copy. A cache made here ends with
    // this call, so nothing is reused from one control to the next.
    RenderContext withCache = context;
    if (!withCache.cache) {
        ownCache = std::make_unique<RenderCache>();
        withCache.cache = ownCache.get();
    }
    RenderCache &cache = *withCache.cache;
    const QRectF rect = controlRectMm(tpl, control);
    switch (control.kind) {
    case ControlKind::TextBox:
    case ControlKind::FieldText:
    case ControlKind::MergeText:
        paintText(painter, control, rect.normalized(), resolvedText(control, values), cache);
        break;
    case ControlKind::Barcode:
        paintBarcodeControl(painter, control, rect, values, withCache);
        break;
    case ControlKind::Line:
    case ControlKind::Box:
    case ControlKind::Ellipse:
        paintShape(painter, control, rect, context);
        break;
    case ControlKind::Image:
        if (control.image.isEmpty() && context.mode == DisplayMode::Design)
            paintDesignPlaceholder(painter, rect, QStringLiteral("image"), cache);
        else
            paintImage(painter, control, rect, cache);
        break;
    }
}

// Controls are painted in list order, so a later one covers an earlier one where they overlap.
void paintLabel(QPainter &painter, const Template &tpl, const Record &values,
                const RenderContext &context)
{
    for (const Control &control : tpl.controls)
        paintControl(painter, tpl, control, values, context);
}

QSizeF pageSizeMm(const Template &tpl)
{
    const double k = mmPerUnit(tpl.unit);
    const QSizeF size(tpl.paper.width * k, tpl.paper.height * k);
    return tpl.paper.landscape ? size.transposed() : size;
}

// True when a single label with its margins fills the page, within 0.5 mm each way. In
// millimetres, a label of 56 by 36 with margins of 2 on all sides matches a page of 60 by 40. The
// page size is taken after the landscape swap, so label and margins are compared in the
// orientation they are laid out in.
bool isRollLabel(const Template &tpl)
{
    if (labelsPerPage(tpl) != 1)
        return false;
    const double k = mmPerUnit(tpl.unit);
    const QSizeF page = pageSizeMm(tpl);
    const double width = (tpl.paper.marginLeft + tpl.layout.labelWidth + tpl.paper.marginRight) * k;
    const double height = (tpl.paper.marginTop + tpl.layout.labelHeight + tpl.paper.marginBottom) * k;
    return std::abs(page.width() - width) <= 0.5 && std::abs(page.height() - height) <= 0.5;
}

bool turnedOnFeed(const Template &tpl)
{
    return tpl.printer.rotatedOnRoll && isRollLabel(tpl);
}

// The page as the printer feeds it: a turned roll label of 60 by 40 mm is fed as 40 by 60 mm.
QSizeF feedPageSizeMm(const Template &tpl)
{
    const QSizeF page = pageSizeMm(tpl);
    return turnedOnFeed(tpl) ? page.transposed() : page;
}

// Counts of 0 or less are taken as 1, so the result is at least 1; labelOriginMm() treats columns
// the same way and can divide by them.
int labelsPerPage(const Template &tpl)
{
    return qMax(1, tpl.layout.columns) * qMax(1, tpl.layout.rows);
}

// Slots count from 0, row by row. With 3 columns, slot 4 is column 1 of row 1; with a left margin
// of 5, labels 50 wide and a gap of 2, it starts at 57 units from the left.
QPointF labelOriginMm(const Template &tpl, int slot)
{
    const double k = mmPerUnit(tpl.unit);
    const int columns = qMax(1, tpl.layout.columns);
    const int column = slot % columns;
    const int row = slot / columns;
    return QPointF((tpl.paper.marginLeft + column * (tpl.layout.labelWidth + tpl.layout.gapX)) * k,
                   (tpl.paper.marginTop + row * (tpl.layout.labelHeight + tpl.layout.gapY)) * k);
}

QTransform pageTransform(const Template &tpl, double dotsPerMmX, double dotsPerMmY)
{
    const QTransform scale = QTransform::fromScale(dotsPerMmX, dotsPerMmY);
    if (!turnedOnFeed(tpl))
        return scale;
    // Rounding to whole dots keeps the turned page's edge on the dot grid: at 8 dots per mm, 40.06
    // mm is 320.48 dots and becomes 320, or 40 mm.
    const double across = std::round(feedPageSizeMm(tpl).width() * dotsPerMmX) / dotsPerMmX;
    // A quarter turn clockwise that sends (x, y) to (across − y, x). For a 60 by 40 mm label the
    // corner (0, 0) goes to (40, 0) and (60, 40) to (0, 60), so the shift brings everything back
    // onto the page. The turn comes first in the product, so it works in millimetres and each
    // resolution applies to the axis of the fed page.
    return QTransform(0, 1, -1, 0, across, 0) * scale;
}

} // namespace labels
