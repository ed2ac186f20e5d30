/*
 * Paints the ruler strips beside the canvas and a preview of the label fitted into its panel.
 * Setters store a scale and ask for a repaint, and all drawing is worked out again from that state
 * in the paint events. The preview reads the template afresh at each paint through a pointer it
 * does not own, so the template must outlive the panel.
 */
#include "designer/Ruler.h"

#include "labels/Renderer.h"
#include "designer/DesignSupport.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace labels {

Ruler::Ruler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(20);
    else
        setFixedWidth(24);
}

// The scale must be above 0, since painting doubles its steps until they reach a minimum width in
// pixels.
void Ruler::setMapping(double originPx, double pixelsPerMm, Unit unit)
{
    m_origin = originPx;
    m_pixelsPerMm = pixelsPerMm;
    m_unit = unit;
    update();
}

QSize Ruler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, 20) : QSize(24, 200);
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(235, 235, 235));
    painter.setPen(QColor(120, 120, 120));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);

    // Minor ticks and labelled major ticks in the unit: mm and cm count millimetres with a
    // label every centimetre, inches count eighths with a label every inch.
    const double minorMm = m_unit == Unit::Inch ? 25.4 / 8 : 1.0;
    const int perMajor = m_unit == Unit::Inch ? 8 : 10;
    const double unitPerMajor = m_unit == Unit::Millimetre ? 10 : 1;
    double minorPx = minorMm * m_pixelsPerMm;
    int minorStep = 1;
    // Ticks stay at least 4 pixels apart and labels at least 28. At 1 pixel per mm, minorStep
    // becomes 4 and labelEvery goes 1, 2, 4, which gives a label every 40 mm.
    while (minorPx * minorStep < 4)
        minorStep *= 2;
    int labelEvery = 1;
    while (perMajor * minorPx * labelEvery < 28)
        labelEvery *= 2;

    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double thickness = horizontal ? height() : width();
    // Indexes count from the label's edge and go negative before it. With the origin at 50, 4
    // pixels per tick and a length of 200, they run from -13 to 38.
    const int first = int(std::floor(-m_origin / minorPx));
    const int last = int(std::ceil((length - m_origin) / minorPx));
    for (int i = first; i <= last; ++i) {
        if (i % minorStep != 0)
            continue;
        const double pos = m_origin + i * minorPx;
        const bool major = i % perMajor == 0;
        const bool half = !major && i % (perMajor / 2) == 0;
        const double tick = major ? thickness * 0.6 : half ? thickness * 0.4 : thickness * 0.2;
        if (horizontal)
            painter.drawLine(QPointF(pos, thickness - tick), QPointF(pos, thickness));
        else
            painter.drawLine(QPointF(thickness - tick, pos), QPointF(thickness, pos));
        if (major && (i / perMajor) % labelEvery == 0) {
            // Index 30 reads 30 in millimetres and 3 in centimetres; index 16 reads 2 in inches.
            const QString text = design::formatNumber(i / perMajor * unitPerMajor);
            if (horizontal)
                painter.drawText(QPointF(pos + 2, 9), text);
            else {
                painter.save();
                // Turned a quarter clockwise, the text runs down the strip from just below its
                // tick.
                painter.translate(9, pos + 2);
                painter.rotate(90);
                painter.drawText(QPointF(0, 0), text);
                painter.restore();
            }
        }
    }
}

PreviewPanel::PreviewPanel(const Template *tpl, QWidget *parent) : QWidget(parent), m_template(tpl)
{
    setMinimumHeight(120);
}

QSize PreviewPanel::sizeHint() const
{
    return QSize(240, 170);
}

void PreviewPanel::paintEvent(QPaintEvent *)
{
    // Painted through an image for the same reason as the canvas: barcode bars snap to the
    // device's pixels, which must not include the window's backing-store offset.
    QImage buffer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(devicePixelRatioF());
    {
        // The inner scope ends this painter before the image is drawn to the widget.
        QPainter painter(&buffer);
        paintContent(painter);
    }
    QPainter(this).drawImage(0, 0, buffer);
}

void PreviewPanel::setPrinterDotsPerMm(double dotsPerMm)
{
    if (dotsPerMm <= 0 || dotsPerMm == m_printerDotsPerMm)
        return;
    m_printerDotsPerMm = dotsPerMm;
    update();
}

void PreviewPanel::paintContent(QPainter &painter)
{
    // A new QImage holds undefined pixels, so this fill has to cover the whole panel.
    painter.fillRect(rect(), QColor(200, 200, 200));
    const QSizeF label = design::labelSizeMm(*m_template);
    // Also keeps the divisions below from dividing by 0.
    if (label.isEmpty())
        return;
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    // The tighter side decides. A 100 x 50 mm label in a 240 x 170 panel gets min(2.24, 3.08) =
    // 2.24 pixels per mm and is centred at (8, 29).
    const double scale = std::min(area.width() / label.width(), area.height() / label.height());
    const QSizeF shown = label * scale;
    const QPointF origin(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2);
    painter.fillRect(QRectF(origin, shown), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.translate(origin);
    // From here to restore() one unit is a millimetre, so the clip takes the label's size
    // unscaled.
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(0, 0), label));
    RenderContext context;
    context.cache = &m_renderCache;
    context.dotsPerMm = scale;
    context.mode = DisplayMode::Preview;
    // Barcodes on the printer's dots, as they print; the rest on the panel's pixels.
    RenderContext printerContext = context;
    printerContext.dotsPerMm = m_printerDotsPerMm;
    m_lastError.clear();
    try {
        const Record values = design::previewRecord(*m_template);
        for (const Control &control : m_template->controls)
            paintControl(painter, *m_template, control, values,
                         control.kind == ControlKind::Barcode ? printerContext : context);
    } catch (const std::exception &error) {
        // The first control that throws ends the loop: those before it stay painted, those after
        // it are left out. Qt does not support exceptions leaving an event handler.
        m_lastError = QString::fromUtf8(error.what());
    }
    painter.restore();
    if (!m_lastError.isEmpty()) {
        // Drawn after restore() because the message is laid out in panel pixels.
        painter.setPen(Qt::red);
        painter.drawText(QRectF(origin, shown).adjusted(4, 4, -4, -4), Qt::TextWordWrap, m_lastError);
    }
}

} // namespace labels
