#pragma once

#include "labels/RenderCache.h"
#include "labels/Template.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace labels {

class DesignDocument;

/// The design surface: the label (optionally on its sheet) at zoom, with grid, selection,
/// moving and resizing by mouse and keyboard, placing of new controls and field drops.
/// Geometry edits go straight into the document as undo steps; placing a new control and
/// dropping a field are reported by signal, because the designer decides what they create.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    /// The MIME type of a field name dragged from the field list (UTF-8 text).
    static QString fieldMimeType();

    explicit DesignCanvas(DesignDocument *document, QWidget *parent = nullptr);

    /// The kind placed by the next click or drag; nothing: the pointer (select and move).
    void setTool(std::optional<ControlKind> kind);
    std::optional<ControlKind> tool() const { return m_tool; }

    /// 1.0 is 100 %: real size at the screen's resolution.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// Fits the label (or the sheet) into the visible area, and keeps it fitted on resizes
    /// until the zoom is set otherwise.
    void zoomToFit();
    void zoomIn();
    void zoomOut();

    void setGridVisible(bool visible);
    bool gridVisible() const { return m_gridVisible; }
    void setSnapToGrid(bool snap) { m_snap = snap; }
    bool snapToGrid() const { return m_snap; }
    /// Grid step in millimetres; it is also the step of the arrow keys.
    void setGridMm(double step);
    double gridMm() const { return m_gridMm; }
    /// Shows the whole sheet with the other label slots faded.
    void setShowSheet(bool show);
    bool showSheet() const { return m_showSheet; }

    /// The resolution of the printer the labels go to, in dots per millimetre (203 dpi until
    /// set): barcodes are drawn with modules of whole printer dots, as that printer prints
    /// them, and a barcode whose box is too small for it is marked with the size it needs.
    void setPrinterDotsPerMm(double dotsPerMm);
    double printerDotsPerMm() const { return m_printerDotsPerMm; }
    /// The marks of the last paint, one per barcode that does not fit its box, in control order.
    QStringList fitWarnings() const { return m_fitWarnings; }

    double pixelsPerMm() const;
    /// Widget position of a point given in millimetres from the label's top-left corner.
    QPointF mmToPixel(const QPointF &mm) const;
    QPointF pixelToMm(const QPointF &pixel) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The clerk placed a control of @p kind: @p rectMm is the drawn rectangle, or a null-size
    /// rectangle at the clicked point for a click.
    void placeRequested(labels::ControlKind kind, const QRectF &rectMm);
    /// A field was dropped at @p pointMm; @p asBarcode when dropped with a modifier key.
    void fieldDropped(const QString &field, const QPointF &pointMm, bool asBarcode);
    void zoomChanged(double zoom);
    /// The mouse is over @p pointMm (label millimetres).
    void pointerMoved(const QPointF &pointMm);
    /// A control was double-clicked: the clerk wants to edit its content.
    void controlActivated(int index);
    /// The mapping between millimetres and widget pixels may have changed (zoom, scroll, size).
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Gesture { None, Place, Move, Resize, RubberBand };

    /// What painting the labels reuses; UI thread only.
    RenderCache m_renderCache;

    QRectF areaMm() const;       ///< what is shown: the label or the sheet, in label mm
    QPointF contentOffset() const;
    void updateGeometryForZoom();
    double snap(double mm) const;
    QRectF pixelRect(const QRectF &mm) const;
    int controlAt(const QPointF &pixel) const;
    /// The handle (0..7, clockwise from the top-left corner) of a selected control under
    /// @p pixel, with that control's index in @p control.
    int handleAt(const QPointF &pixel, int *control) const;
    QList<QRectF> handleRects(const QRectF &pixelRect) const;
    /// Moves the selection by @p deltaMm from where the current drag started.
    void dragSelection(const QPointF &deltaMm);
    void resizeControl(const QPointF &pixel);
    void nudge(int key, Qt::KeyboardModifiers modifiers);
    void paintContent(QPainter &painter);
    void paintSlots(QPainter &painter);

    DesignDocument *m_document;
    std::optional<ControlKind> m_tool;
    double m_zoom = 1.0;
    bool m_fit = true;
    bool m_gridVisible = true;
    bool m_snap = true;
    double m_gridMm = 1.0;
    bool m_showSheet = false;
    double m_printerDotsPerMm = 203.0 / 25.4;
    QStringList m_fitWarnings;

    Gesture m_gesture = Gesture::None;
    QPointF m_pressPixel;
    QPointF m_currentPixel;
    bool m_dragStarted = false;
    quint64 m_gestureCounter = 0;
    Template m_gestureStart;
    int m_resizeControl = -1;
    int m_resizeHandle = -1;
    QList<int> m_rubberBase;
};

} // namespace labels
