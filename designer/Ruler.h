#pragma once

#include "labels/RenderCache.h"
#include "labels/Template.h"

#include <QWidget>

class QPainter;

namespace labels {

/// A ruler along the canvas in the template's unit; 0 is the label's top-left corner.
class Ruler : public QWidget
{
    Q_OBJECT
public:
    explicit Ruler(Qt::Orientation orientation, QWidget *parent = nullptr);

    /// @p originPx: where the label's edge lies in this ruler's own coordinates.
    void setMapping(double originPx, double pixelsPerMm, Unit unit);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_origin = 0;
    double m_pixelsPerMm = 1;
    Unit m_unit = Unit::Millimetre;
};

/// The label as printed: the template's controls with sample values, in preview mode,
/// scaled to fit. A barcode that cannot be encoded shows the engine's message instead.
class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPanel(const Template *tpl, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    /// The message of the last paint that failed; empty when the label painted.
    QString lastError() const { return m_lastError; }
    /// The resolution of the printer, in dots per millimetre, whose dots the barcodes are drawn
    /// on (203 dpi until set), as the canvas draws them.
    void setPrinterDotsPerMm(double dotsPerMm);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintContent(QPainter &painter);

    const Template *m_template;
    QString m_lastError;
    double m_printerDotsPerMm = 203.0 / 25.4;
    /// What painting the label reuses; UI thread only.
    RenderCache m_renderCache;
};

} // namespace labels
