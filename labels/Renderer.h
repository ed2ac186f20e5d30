#pragma once

#include "labels/Record.h"
#include "labels/Template.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QPainter;

namespace labels {

class RenderCache;

/// How a label is painted: the device's resolution (for barcode module snapping and hairline
/// widths), the purpose of the generation, and the cache of the object that paints (used on
/// its thread only; null: nothing is kept from one control to the next).
struct RenderContext
{
    double dotsPerMm = 300.0 / 25.4;
    DisplayMode mode = DisplayMode::Preview;
    RenderCache *cache = nullptr;
};

/// Paints one control. The painter's coordinates are millimetres, with the label's (or, for
/// floating controls, the page's) top-left corner at the origin. Text substitutions and field
/// texts take their values from @p values (a missing field gives empty text).
/// Throws data::Failure when a barcode cannot be encoded.
void paintControl(QPainter &painter, const Template &tpl, const Control &control,
                  const Record &values, const RenderContext &context);

/// Paints all visible controls of one label (tpl.controls), in order, as paintControl does.
void paintLabel(QPainter &painter, const Template &tpl, const Record &values,
                const RenderContext &context);

/// The control's rectangle in millimetres.
QRectF controlRectMm(const Template &tpl, const Control &control);

/// The text a text-kind control shows for @p values: the static text, the field's value, or
/// the text with every [#field#] replaced.
QString resolvedText(const Control &control, const Record &values);
/// What a GS1 barcode (labels/Gs1.h) encodes: its element string, or for "gs1qr" the Digital
/// Link URI of it; empty when its fields are all empty. Throws data::Failure naming the
/// identifier and the field of a value that does not fit.
QString gs1BarcodeData(const Control &control, const Record &values);

/// Page geometry in millimetres, as oriented.
QSizeF pageSizeMm(const Template &tpl);
/// A roll label: one label per page on a paper the size of the label (within half a
/// millimetre, margins included), as thermal label printers are fed.
bool isRollLabel(const Template &tpl);
/// The page as the printer takes it, in millimetres: a sheet as oriented; a roll label with
/// its width across the head and its length along the feed, that is the label turned a
/// quarter when the template says it is rotated on the roll.
QSizeF feedPageSizeMm(const Template &tpl);
/// True when the content is turned onto the page: a roll label rotated on the roll.
bool turnedOnFeed(const Template &tpl);
/// Labels per page (columns × rows, at least 1).
int labelsPerPage(const Template &tpl);
/// The painter's transformation from the template's page (millimetres, as designed) to the
/// device at @p dotsPerMmX × @p dotsPerMmY. A label rotated on the roll is turned a quarter
/// clockwise onto the fed page, its corner moved to a whole dot so that bars stay on the
/// device's grid.
QTransform pageTransform(const Template &tpl, double dotsPerMmX, double dotsPerMmY);
/// The top-left corner in mm of the label at slot @p slot (0-based, across then down) of a page.
QPointF labelOriginMm(const Template &tpl, int slot);

} // namespace labels
