#pragma once

#include "labels/LabelReport.h"
#include "labels/Template.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

// Small helpers shared by the designer's panels: sample values, length conversion and the
// texts of lengths in the template's unit.

namespace labels::design {

/// A sample value for a label field, or a null string when there is none.
QString sampleValue(const QString &field);

/// The record the canvas paints with: the declared fields with their sample values (a field
/// without sample shows "[name]"), and "[name]" for fields that controls refer to but the
/// template does not declare.
Record designRecord(const Template &tpl);

/// The record the live preview prints with: the declared fields with their samples, as a
/// print run would fill them (a field without sample shows "[name]").
Record previewRecord(const Template &tpl);

/// Short unit name for labels and suffixes: "mm", "cm", "in".
QString unitSuffix(Unit unit);

double toMm(const Template &tpl, double value);
double fromMm(const Template &tpl, double mm);
/// The control's rectangle in millimetres, relative to the label's top-left corner.
QRectF rectMm(const Template &tpl, const Control &control);
/// Stores @p mm into the control's geometry in the template's unit.
void setRectMm(const Template &tpl, Control &control, const QRectF &mm);
QSizeF labelSizeMm(const Template &tpl);

/// Rounds a length in the template's unit to the precision the designer keeps (10^-4 unit),
/// so that values typed, snapped and stored compare exactly after a round trip.
double roundLength(double value);

/// A length as the panels show it: up to four decimals, no trailing zeros.
QString formatNumber(double value);
/// Parses a number typed by the clerk; accepts "." or "," as decimal separator.
bool parseNumber(const QString &text, double *value);

QColor toQColor(quint32 bgr);
quint32 fromQColor(const QColor &color);

/// The area a control may occupy: the label grown by half its size on every side. Geometry
/// outside it is refused, so that no control gets lost far outside the paper.
QRectF allowedAreaMm(const Template &tpl);

/// A name for a new control of @p kind that no control of @p tpl uses yet.
QString uniqueControlName(const Template &tpl, ControlKind kind);

/// The kind's caption in the tool bar and the property panel.
QString kindTitle(ControlKind kind);

} // namespace labels::design
