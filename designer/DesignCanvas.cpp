/*
 * Draws a label template and turns mouse, keyboard and drop input into changes of it. Control
 * geometry is in millimetres from the edited label's top left corner; contentOffset() and
 * pixelsPerMm() tie it to widget pixels for painting and hit tests alike. A left press copies the
 * template and picks a gesture, and each drag step computes its result from that copy and hands it
 * to the document, whose signals bring the repaint. Placing and dropping emit a request with a
 * position and leave the creation of the control to the receiver.
 */
#include "designer/DesignCanvas.h"

#include "data/Failure.h"
#include "labels/Renderer.h"
#include "designer/BarcodeFit.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace labels {

namespace {

constexpr int marginPx = 24;
// In widget pixels, so handles keep their size at every zoom.
constexpr double handlePx = 7.0;
constexpr double minZoom = 0.1;
constexpr double maxZoom = 16.0;
/// Slots of a sheet beyond this number are outlined only: painting hundreds of faded
/// labels would make every repaint slow on large sheets.
constexpr int maxPaintedSlots = 60;

// A line may have no width or no height, as a level or upright one does. A line with neither would
// be a point, which resizeControl() and nudge() prevent themselves.
double minimumSizeMm(const Control &control)
{
    return control.kind == ControlKind::Line ? 0.0 : 0.5;
}

} // namespace

// The data under this type is the field's name in UTF-8, as dropEvent() reads it.
QString DesignCanvas::fieldMimeType()
{
    return QStringLiteral("application/x-label-field");
}

DesignCanvas::DesignCanvas(DesignDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the hover cursor and
    // pointerMoved() need them at other times too.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt then erases nothing before a paint, which holds only as long as paintContent() starts by
    // filling the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An edit can change the label's size, so the minimum size is renewed as well; a new selection
    // needs a repaint alone.
    connect(m_document, &DesignDocument::changed, this, [this] {
        updateGeometryForZoom();
        update();
    });
    connect(m_document, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    updateGeometryForZoom();
}

void DesignCanvas::setTool(std::optional<ControlKind> kind)
{
    m_tool = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

void DesignCanvas::setZoom(double zoom)
{
    // Cleared before the comparison below, so that choosing the current zoom still ends the fit
    // mode.
    m_fit = false;
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    updateGeometryForZoom();
    update();
    Q_EMIT zoomChanged(m_zoom);
    Q_EMIT viewChanged();
}

// Sets m_zoom itself rather than through setZoom(), which would end the fit mode that this call
// starts. An empty area or viewport changes nothing, not even the mode.
void DesignCanvas::zoomToFit()
{
    // The parent is measured because the canvas's own size follows from its zoom.
    const QWidget *viewport = parentWidget();
    const QSizeF available = viewport ? QSizeF(viewport->size()) : QSizeF(size());
    const QRectF area = areaMm();
    if (area.isEmpty() || available.isEmpty())
        return;
    const double base = logicalDpiX() / 25.4;
    // The two spare pixels absorb the rounding up in sizeHint(). At 96 dpi a 100 mm label is 378
    // pixels wide at zoom 1, so a viewport of 448 pixels gives 398 / 378, about 1.05.
    const double zx = (available.width() - 2 * marginPx - 2) / (area.width() * base);
    const double zy = (available.height() - 2 * marginPx - 2) / (area.height() * base);
    const double zoom = std::clamp(std::min(zx, zy), minZoom, maxZoom);
    m_fit = true;
    if (zoom != m_zoom) {
        m_zoom = zoom;
        updateGeometryForZoom();
        update();
        Q_EMIT zoomChanged(m_zoom);
    }
    Q_EMIT viewChanged();
}

// Steps multiply, so one in and one out lead back (1, 1.25, 1) unless a zoom limit cut one short.
void DesignCanvas::zoomIn()
{
    setZoom(m_zoom * 1.25);
}

void DesignCanvas::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

void DesignCanvas::setGridVisible(bool visible)
{
    m_gridVisible = visible;
    update();
}

void DesignCanvas::setGridMm(double step)
{
    if (step > 0) {
        m_gridMm = step;
        update();
    }
}

void DesignCanvas::setShowSheet(bool show)
{
    if (show == m_showSheet)
        return;
    m_showSheet = show;
    if (m_fit)
        zoomToFit();
    // Needed after a fit too: zoomToFit() skips this when the zoom comes out the same, though the
    // area has changed.
    updateGeometryForZoom();
    update();
    Q_EMIT viewChanged();
}

// Affects the layout of barcodes and the check of their boxes; the canvas's own scale does not
// depend on it. Zero or a negative value keeps the previous resolution.
void DesignCanvas::setPrinterDotsPerMm(double dotsPerMm)
{
    if (dotsPerMm <= 0 || dotsPerMm == m_printerDotsPerMm)
        return;
    m_printerDotsPerMm = dotsPerMm;
    update();
}

double DesignCanvas::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

// The edited label stays at (0, 0) in both views. With the sheet shown, the area begins at a
// negative position: a first label at (5, 10) on the page gives an area from (-5, -10).
QRectF DesignCanvas::areaMm() const
{
    const Template &tpl = m_document->tpl();
    if (m_showSheet) {
        const QPointF origin = labelOriginMm(tpl, 0);
        return QRectF(-origin, pageSizeMm(tpl));
    }
    return QRectF(QPointF(0, 0), design::labelSizeMm(tpl));
}

// The pixel at which millimetre (0, 0) lies. The area is centred, but keeps at least the margin
// when the widget is tight. With a margin of 24, 4 pixels per mm and an area that begins at -5 mm,
// x is 24 + 20 = 44.
QPointF DesignCanvas::contentOffset() const
{
    const QRectF area = areaMm();
    const double ppm = pixelsPerMm();
    const double x = std::max<double>(marginPx, (width() - area.width() * ppm) / 2);
    const double y = std::max<double>(marginPx, (height() - area.height() * ppm) / 2);
    return QPointF(x, y) - area.topLeft() * ppm;
}

QPointF DesignCanvas::mmToPixel(const QPointF &mm) const
{
    return contentOffset() + mm * pixelsPerMm();
}

QPointF DesignCanvas::pixelToMm(const QPointF &pixel) const
{
    return (pixel - contentOffset()) / pixelsPerMm();
}

QRectF DesignCanvas::pixelRect(const QRectF &mm) const
{
    return QRectF(mmToPixel(mm.topLeft()), mmToPixel(mm.bottomRight()));
}

QSize DesignCanvas::sizeHint() const
{
    const QRectF area = areaMm();
    const double ppm = pixelsPerMm();
    return QSize(int(std::ceil(area.width() * ppm)) + 2 * marginPx,
                 int(std::ceil(area.height() * ppm)) + 2 * marginPx);
}

// The hint is a minimum only: a canvas given more room keeps its scale and centres the area.
void DesignCanvas::updateGeometryForZoom()
{
    setMinimumSize(sizeHint());
}

// Grid positions count from the edited label's corner. With a 2 mm step, 5.3 becomes round(2.65) *
// 2 = 6.
double DesignCanvas::snap(double mm) const
{
    if (!m_snap || m_gridMm <= 0)
        return mm;
    return std::round(mm / m_gridMm) * m_gridMm;
}

// Draws the page and the other labels on it. Slot 0 is the edited label, which paintContent()
// paints over this, so the loop starts at 1 and places each slot relative to slot 0.
void DesignCanvas::paintSlots(QPainter &painter)
{
    const Template &tpl = m_document->tpl();
    const QPointF edited = labelOriginMm(tpl, 0);
    const QRectF page(-edited, pageSizeMm(tpl));
    painter.fillRect(pixelRect(page).translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(pixelRect(page), Qt::white);

    const QSizeF label = design::labelSizeMm(tpl);
    const Record values = design::designRecord(tpl);
    RenderContext context;
    context.cache = &m_renderCache;
    context.dotsPerMm = pixelsPerMm();
    context.mode = DisplayMode::Design;
    const int slots = labelsPerPage(tpl);
    for (int slot = 1; slot < slots; ++slot) {
        const QPointF origin = labelOriginMm(tpl, slot) - edited;
        const QRectF rect(origin, label);
        // Slots 1 to 59 get a faded copy; from 60 on the outline below is all.
        if (slot < maxPaintedSlots) {
            painter.save();
            painter.setOpacity(0.25);
            painter.translate(mmToPixel(origin));
            // From here one painter unit is a millimetre, the unit the label is painted in.
            painter.scale(pixelsPerMm(), pixelsPerMm());
            // Keeps controls that overhang their label out of the neighbouring slots.
            painter.setClipRect(QRectF(QPointF(0, 0), label));
            try {
                paintLabel(painter, tpl, values, context);
            } catch (const std::exception &) {
                // The edited label shows what is wrong; the faded copies stay blank.
            }
            painter.restore();
        }
        // Drawn after the restore, as pixelRect() already yields widget pixels and must not be
        // scaled again.
        painter.setPen(QPen(QColor(180, 180, 180), 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(pixelRect(rect));
    }
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    // The canvas is painted into an image first: barcode painting snaps its bars to the
    // device's pixels through the painter's device transform, and a widget painter in a
    // window's backing store carries an offset that such snapping must not see.
    QImage buffer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in logical pixels: at a ratio of 2, a canvas 400 wide gets an image of
    // 800 pixels but is still painted from 0 to 400.
    buffer.setDevicePixelRatio(devicePixelRatioF());
    {
        // The inner scope ends this painter before the image is drawn to the widget.
        QPainter painter(&buffer);
        paintContent(painter);
    }
    QPainter(this).drawImage(0, 0, buffer);
}

// Paints from back to front: sheet or shadow, label, grid, controls, outline, box warnings,
// selection, then the band of a running gesture. The order decides what covers what. It also
// rebuilds m_fitWarnings, which therefore describes the last paint.
void DesignCanvas::paintContent(QPainter &painter)
{
    painter.fillRect(rect(), QColor(150, 150, 150));
    const Template &tpl = m_document->tpl();
    const double ppm = pixelsPerMm();
    const QSizeF label = design::labelSizeMm(tpl);
    const QRectF labelPx = pixelRect(QRectF(QPointF(0, 0), label));

    if (m_showSheet)
        paintSlots(painter);
    else
        painter.fillRect(labelPx.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(labelPx, Qt::white);

    // Dots closer than 4 pixels would merge into a grey tone. At 96 dpi a 1 mm grid is 3.78 pixels
    // apart at zoom 1 and stays hidden; at 1.25 it is 4.72 and shows.
    if (m_gridVisible && m_gridMm * ppm >= 4) {
        painter.setPen(QPen(QColor(170, 170, 200), 1));
        // Adding the step repeatedly gathers rounding error; the tiny allowance keeps the dots on
        // the far edge.
        for (double x = 0; x <= label.width() + 1e-9; x += m_gridMm) {
            for (double y = 0; y <= label.height() + 1e-9; y += m_gridMm)
                painter.drawPoint(mmToPixel(QPointF(x, y)));
        }
    }

    const Record values = design::designRecord(tpl);
    RenderContext context;
    context.cache = &m_renderCache;
    context.dotsPerMm = ppm;
    context.mode = DisplayMode::Design;
    // Barcodes are laid out on the printer's dots, as the print and its preview lay them out:
    // the canvas shows the width they will print at, even where that overflows the box.
    RenderContext printerContext = context;
    printerContext.dotsPerMm = m_printerDotsPerMm;
    m_fitWarnings.clear();
    QList<QPair<QRectF, QString>> unfit;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Control &control : tpl.controls) {
        const QRectF controlPx = pixelRect(design::rectMm(tpl, control));
        painter.save();
        // Hidden controls are shown faded, so that they can still be found and selected here.
        if (!control.visible)
            painter.setOpacity(0.35);
        painter.translate(mmToPixel(QPointF(0, 0)));
        painter.scale(ppm, ppm);
        try {
            const bool barcode = control.kind == ControlKind::Barcode;
            paintControl(painter, tpl, control, values, barcode ? printerContext : context);
            painter.restore();
            if (barcode) {
                const design::BarcodeFit fit = design::barcodeFit(tpl, control, values, m_printerDotsPerMm);
                if (!fit.fits) {
                    m_fitWarnings << fit.message;
                    // Kept until after the loop, or controls later in the list could cover the
                    // warning.
                    unfit.append({controlPx, fit.message});
                }
            }
        } catch (const std::exception &error) {
            painter.restore();
            painter.save();
            painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
            painter.setBrush(QColor(255, 0, 0, 30));
            painter.drawRect(controlPx);
            // A long message is cut at the box and does not run over the neighbours.
            painter.setClipRect(controlPx);
            painter.drawText(controlPx.adjusted(2, 2, -2, -2), Qt::TextWordWrap,
                             QString::fromUtf8(error.what()));
            painter.restore();
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::NoBrush);
    // The die-cut outline: rounded where the label stock has round corners.
    const double cornerPx = design::toMm(tpl, tpl.layout.cornerRadius) * ppm;
    painter.drawRoundedRect(labelPx, cornerPx, cornerPx);

    // Over everything: a box too small for its barcode, and what it needs.
    for (const auto &[box, message] : unfit) {
        painter.save();
        painter.setPen(QPen(QColor(230, 81, 0), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QRectF textRect(box.left(), box.bottom() + 2, metrics.horizontalAdvance(message) + 8, metrics.height() + 4);
        painter.fillRect(textRect, QColor(255, 243, 224));
        painter.setPen(QColor(191, 54, 12));
        painter.drawText(textRect, Qt::AlignCenter, message);
        painter.restore();
    }

    const QList<int> &selection = m_document->selection();
    for (int index : selection) {
        const QRectF controlPx = pixelRect(design::rectMm(tpl, tpl.controls.at(index)));
        // The darker outline marks the primary control, the one dragSelection() aligns to the
        // grid.
        painter.setPen(QPen(index == m_document->primary() ? QColor(0, 90, 220) : QColor(0, 150, 255),
                            1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(controlPx);
        painter.setPen(QPen(QColor(0, 90, 220), 1));
        painter.setBrush(Qt::white);
        for (const QRectF &handle : handleRects(controlPx))
            painter.drawRect(handle);
    }

    if (m_gesture == Gesture::RubberBand || (m_gesture == Gesture::Place && m_dragStarted)) {
        painter.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        painter.setBrush(QColor(0, 120, 255, 40));
        QRectF band = QRectF(m_pressPixel, m_currentPixel).normalized();
        if (m_gesture == Gesture::Place) {
            const QPointF a = pixelToMm(m_pressPixel), b = pixelToMm(m_currentPixel);
            // Snaps both corners as mouseReleaseEvent() does, so the band shows the rectangle that
            // will be requested.
            band = pixelRect(QRectF(QPointF(snap(a.x()), snap(a.y())),
                                    QPointF(snap(b.x()), snap(b.y()))).normalized());
        }
        painter.drawRect(band);
    }
}

// The order is a contract: clockwise from the top left, even numbers are corners and odd ones the
// middles of sides. The cursor table in mouseMoveEvent() and the side tests in resizeControl()
// rely on these numbers.
QList<QRectF> DesignCanvas::handleRects(const QRectF &r) const
{
    const double h = handlePx;
    const QPointF centres[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                                r.topRight(),    QPointF(r.right(), r.center().y()),
                                r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                                r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    QList<QRectF> rects;
    for (const QPointF &c : centres)
        rects.append(QRectF(c.x() - h / 2, c.y() - h / 2, h, h));
    return rects;
}

// Searches backwards because later controls are painted over earlier ones, so the topmost one
// under the pointer is found. Returns -1 on empty ground.
int DesignCanvas::controlAt(const QPointF &pixel) const
{
    const Template &tpl = m_document->tpl();
    for (int i = int(tpl.controls.size()) - 1; i >= 0; --i) {
        // Thin controls (lines) get a few pixels of slack to be hit at all.
        const QRectF r = pixelRect(design::rectMm(tpl, tpl.controls.at(i))).adjusted(-3, -3, 3, 3);
        if (r.contains(pixel))
            return i;
    }
    return -1;
}

// The control selected last is asked first, so its handles win where several overlap. The result
// is the handle's number in handleRects(), or -1, in which case *control is left as it was.
int DesignCanvas::handleAt(const QPointF &pixel, int *control) const
{
    const Template &tpl = m_document->tpl();
    const QList<int> &selection = m_document->selection();
    for (auto it = selection.crbegin(); it != selection.crend(); ++it) {
        const QRectF r = pixelRect(design::rectMm(tpl, tpl.controls.at(*it)));
        const QList<QRectF> handles = handleRects(r);
        for (int h = 0; h < handles.size(); ++h) {
            if (handles.at(h).adjusted(-1, -1, 1, 1).contains(pixel)) {
                *control = *it;
                return h;
            }
        }
    }
    return -1;
}

// Decides the gesture in a fixed order: an armed tool, then a handle, then a control, then empty
// ground, which starts a rubber band. Other buttons start none.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton && m_gesture == Gesture::None) {
        // The context menu acts on what was right-clicked.
        const int hit = controlAt(event->position());
        if (hit >= 0 && !m_document->isSelected(hit))
            m_document->setSelection({hit});
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPixel = m_currentPixel = event->position();
    m_dragStarted = false;
    // Drag steps start from this copy, not from the result of the step before, so snapping and
    // limits do not add up; Escape goes back to it.
    m_gestureStart = m_document->tpl();
    // A new number for each press tells the document which edits belong to one drag.
    ++m_gestureCounter;

    if (m_tool) {
        m_gesture = Gesture::Place;
        return;
    }
    int control = -1;
    // Handles come before controls because they lie on a control's edge and may be covered by
    // another control.
    const int handle = handleAt(m_pressPixel, &control);
    if (handle >= 0) {
        m_gesture = Gesture::Resize;
        m_resizeControl = control;
        m_resizeHandle = handle;
        return;
    }
    const int hit = controlAt(m_pressPixel);
    const bool toggle = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (hit >= 0) {
        QList<int> selection = m_document->selection();
        if (toggle) {
            if (selection.contains(hit))
                selection.removeAll(hit);
            else
                selection.append(hit);
            m_document->setSelection(selection);
            // A control that this click has just taken out of the selection must not be dragged.
            m_gesture = selection.contains(hit) ? Gesture::Move : Gesture::None;
        } else {
            if (!selection.contains(hit))
                selection = {hit};
            else {
                // Clicking a selected control makes it the primary one and keeps the others.
                selection.removeAll(hit);
                selection.append(hit);
            }
            m_document->setSelection(selection);
            m_gesture = Gesture::Move;
        }
        return;
    }
    // The band adds to this list afresh at every move, so a control it no longer touches drops out
    // again, while those selected before a Shift or Ctrl press stay.
    m_rubberBase = toggle ? m_document->selection() : QList<int>();
    if (!toggle)
        m_document->setSelection({});
    m_gesture = Gesture::RubberBand;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(pixelToMm(event->position()));
    if (m_gesture == Gesture::None) {
        int control = -1;
        // An armed tool places a control even on top of a handle, so the hover cursor ignores
        // handles then.
        const int handle = m_tool ? -1 : handleAt(event->position(), &control);
        static const Qt::CursorShape shapes[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(m_tool ? Qt::CrossCursor
                         : handle >= 0 ? shapes[handle]
                                       : controlAt(event->position()) >= 0 ? Qt::SizeAllCursor
                                                                           : Qt::ArrowCursor);
        return;
    }
    m_currentPixel = event->position();
    // Small jitters during a click change nothing. Once the threshold is passed the drag stays on,
    // even if the pointer returns to where it was pressed.
    if (!m_dragStarted
        && (m_currentPixel - m_pressPixel).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    switch (m_gesture) {
    case Gesture::Move:
        // The whole way since the press, to match the copy taken there.
        dragSelection((m_currentPixel - m_pressPixel) / pixelsPerMm());
        break;
    case Gesture::Resize:
        resizeControl(m_currentPixel);
        break;
    case Gesture::RubberBand: {
        const QRectF band = QRectF(m_pressPixel, m_currentPixel).normalized();
        QList<int> selection = m_rubberBase;
        const Template &tpl = m_document->tpl();
        for (int i = 0; i < tpl.controls.size(); ++i) {
            // QRectF::intersects() is false for a rectangle without height or width, so a pixel of
            // slack lets a level line be caught.
            if (!selection.contains(i)
                && band.intersects(pixelRect(design::rectMm(tpl, tpl.controls.at(i))).adjusted(-1, -1, 1, 1)))
                selection.append(i);
        }
        m_document->setSelection(selection);
        // The band has to follow the pointer even when the selection has not changed.
        update();
        break;
    }
    case Gesture::Place:
        update();
        break;
    case Gesture::None:
        break;
    }
}

// Moves and resizes are already in the document by now, so placing is the one gesture with work
// left to do.
void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Gesture gesture = m_gesture;
    // Cleared before any signal goes out, so that a receiver that repaints or opens a dialog finds
    // no gesture running.
    m_gesture = Gesture::None;
    m_currentPixel = event->position();
    if (gesture == Gesture::Place) {
        const QPointF a = pixelToMm(m_pressPixel);
        // A click without a drag requests a rectangle of no size at the snapped point; a drag
        // requests one between both snapped corners.
        QRectF rect(QPointF(snap(a.x()), snap(a.y())), QSizeF(0, 0));
        if (m_dragStarted) {
            const QPointF b = pixelToMm(m_currentPixel);
            rect = QRectF(rect.topLeft(), QPointF(snap(b.x()), snap(b.y()))).normalized();
        }
        // Read before setTool() clears it; the tool serves for one placement.
        const ControlKind kind = *m_tool;
        setTool(std::nullopt);
        Q_EMIT placeRequested(kind, rect);
    }
    update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_tool)
        return;
    const int hit = controlAt(event->position());
    if (hit >= 0) {
        m_document->setSelection({hit});
        Q_EMIT controlActivated(hit);
    }
}

void DesignCanvas::dragSelection(const QPointF &deltaMm)
{
    const QList<int> &selection = m_document->selection();
    if (selection.isEmpty())
        return;
    const Template &start = m_gestureStart;
    // The primary control snaps to the grid; the others keep their distance to it.
    const QRectF primary = design::rectMm(start, start.controls.at(m_document->primary()));
    // With a 1 mm grid, a primary control at 3.2 dragged by 2.1 goes to snap(5.3) = 5, so the
    // whole selection moves by 1.8.
    QPointF delta(snap(primary.left() + deltaMm.x()) - primary.left(),
                  snap(primary.top() + deltaMm.y()) - primary.top());
    QRectF bounds;
    for (int index : selection)
        bounds |= design::rectMm(start, start.controls.at(index));
    const QRectF allowed = design::allowedAreaMm(start);
    const QRectF moved = bounds.translated(delta);
    // The limits apply to the box around the selection, and the correction to all of it, so the
    // controls keep their arrangement. It comes after snapping, so at a border the primary control
    // may stand off the grid.
    if (moved.left() < allowed.left())
        delta.rx() += allowed.left() - moved.left();
    if (moved.right() > allowed.right())
        delta.rx() -= moved.right() - allowed.right();
    if (moved.top() < allowed.top())
        delta.ry() += allowed.top() - moved.top();
    if (moved.bottom() > allowed.bottom())
        delta.ry() -= moved.bottom() - allowed.bottom();

    Template after = start;
    for (int index : selection) {
        Control &control = after.controls[index];
        // Positions are stored in the template's own unit, hence the way through millimetres and
        // back.
        control.left = design::fromMm(after, design::toMm(after, control.left) + delta.x());
        control.top = design::fromMm(after, design::toMm(after, control.top) + delta.y());
    }
    m_document->edit(tr("移动"), after, selection, DesignDocument::MouseMove, m_gestureCounter);
}

// Moves only the sides that the handle touches and leaves the opposite ones where they were at the
// press.
void DesignCanvas::resizeControl(const QPointF &pixel)
{
    const Template &start = m_gestureStart;
    if (m_resizeControl < 0 || m_resizeControl >= start.controls.size())
        return;
    const Control &original = start.controls.at(m_resizeControl);
    QRectF r = design::rectMm(start, original);
    const QRectF allowed = design::allowedAreaMm(start);
    const QPointF p = pixelToMm(pixel);
    // Limited after snapping, so a side can reach the border even where no grid position falls on
    // it.
    const double x = std::clamp(snap(p.x()), allowed.left(), allowed.right());
    const double y = std::clamp(snap(p.y()), allowed.top(), allowed.bottom());
    const double minSize = minimumSizeMm(original);
    const int h = m_resizeHandle;
    // The moving side stops short of the opposite one instead of crossing it: with the right side
    // at 20 and a minimum of 0.5, a pointer at 25 puts the left side at 19.5.
    if (h == 0 || h == 6 || h == 7)
        r.setLeft(std::min(x, r.right() - minSize));
    if (h == 2 || h == 3 || h == 4)
        r.setRight(std::max(x, r.left() + minSize));
    if (h == 0 || h == 1 || h == 2)
        r.setTop(std::min(y, r.bottom() - minSize));
    if (h == 4 || h == 5 || h == 6)
        r.setBottom(std::max(y, r.top() + minSize));
    // Reached by a line pulled together to a point, which would leave nothing to see or grab.
    if (r.width() <= 0 && r.height() <= 0)
        r.setWidth(0.5);
    Template after = start;
    design::setRectMm(after, after.controls[m_resizeControl], r);
    m_document->edit(tr("改变大小"), after, m_document->selection(), DesignDocument::MouseResize,
                     m_gestureCounter);
}

// Arrow keys move the selection, or with Shift change its size at the right and bottom. It is all
// or nothing: a single control that would leave the allowed area returns before edit(), and none
// changes.
void DesignCanvas::nudge(int key, Qt::KeyboardModifiers modifiers)
{
    const QList<int> &selection = m_document->selection();
    if (selection.isEmpty())
        return;
    // The grid step is a distance here and nothing is snapped: with a 1 mm grid, a control at 3.2
    // goes to 4.2.
    const double step = (modifiers & (Qt::AltModifier | Qt::ControlModifier)) ? 0.1 : m_gridMm;
    const QPointF delta(key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0,
                        key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0);
    const Template &tpl = m_document->tpl();
    const QRectF allowed = design::allowedAreaMm(tpl);
    // Repeated presses on an unchanged selection pass the same key, as the steps of one drag pass
    // the same gesture number.
    const quint64 key64 = quint64(qHash(selection));
    Template after = tpl;
    if (modifiers & Qt::ShiftModifier) {
        for (int index : selection) {
            Control &control = after.controls[index];
            QRectF r = design::rectMm(tpl, control);
            const double minSize = minimumSizeMm(control);
            r.setWidth(std::max(minSize, r.width() + delta.x()));
            r.setHeight(std::max(minSize, r.height() + delta.y()));
            if (r.width() <= 0 && r.height() <= 0)
                return;
            // Left and top stay put when the size changes, so two sides are enough to check.
            if (r.right() > allowed.right() || r.bottom() > allowed.bottom())
                return;
            design::setRectMm(after, control, r);
        }
        m_document->edit(tr("改变大小"), after, selection, DesignDocument::ArrowResize, key64);
        return;
    }
    for (int index : selection) {
        Control &control = after.controls[index];
        const QRectF r = design::rectMm(tpl, control).translated(delta);
        if (r.left() < allowed.left() || r.top() < allowed.top() || r.right() > allowed.right()
            || r.bottom() > allowed.bottom())
            return;
        design::setRectMm(after, control, r);
    }
    m_document->edit(tr("移动"), after, selection, DesignDocument::ArrowMove, key64);
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        nudge(event->key(), event->modifiers());
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape undoes one layer at a time: a running gesture first, then the armed tool, then
        // the selection.
        if ((m_gesture == Gesture::Move || m_gesture == Gesture::Resize) && m_dragStarted) {
            // Folding the start state into the drag's own step leaves no step at all.
            m_document->edit(tr("移动"), m_gestureStart, m_document->selection(),
                             m_gesture == Gesture::Move ? DesignDocument::MouseMove
                                                        : DesignDocument::MouseResize,
                             m_gestureCounter);
            m_gesture = Gesture::None;
        } else if (m_gesture != Gesture::None) {
            // No control has been changed yet, so ending the gesture is enough. An armed tool
            // stays armed, and what a band has selected stays selected.
            m_gesture = Gesture::None;
            update();
        } else if (m_tool)
            setTool(std::nullopt);
        else
            m_document->setSelection({});
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DesignCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Left to the parent, which can scroll with it.
        event->ignore();
        return;
    }
    // Only the sign counts: each event is one zoom step, however far the wheel turned.
    const int steps = event->angleDelta().y();
    if (steps > 0)
        zoomIn();
    else if (steps < 0)
        zoomOut();
    event->accept();
}

void DesignCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new zoom changes the minimum size and can cause another resize. Since the parent is
    // measured, the next pass finds the same zoom and the chain ends, as long as the parent keeps
    // its size.
    if (m_fit)
        zoomToFit();
    Q_EMIT viewChanged();
}

// A scrolling parent moves the canvas, so this is where listeners learn that another part is in
// view.
void DesignCanvas::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT viewChanged();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers the moves and the drop that follow only if the drag is accepted on entry.
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent *event)
{
    const QString field = QString::fromUtf8(event->mimeData()->data(fieldMimeType()));
    // Data of another type yields an empty name, and the drop stays unaccepted.
    if (field.isEmpty())
        return;
    event->acceptProposedAction();
    const QPointF mm = pixelToMm(event->position());
    // Any of the three keys held at the moment of the drop asks for a barcode.
    const bool asBarcode =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    Q_EMIT fieldDropped(field, QPointF(snap(mm.x()), snap(mm.y())), asBarcode);
}

} // namespace labels
