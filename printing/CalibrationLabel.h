#pragma once

#include "labels/Template.h"
#include "printing/PrintJob.h"

#include <QSizeF>
#include <QString>

namespace labels {

struct LabelPrinterSettings;

/// The calibration label of @p labelMm (across the head × along the feed): a frame 1 mm inside
/// the label's edge, a cross at its centre and @p text in the middle of its upper half. Printed
/// with an offset, the frame shows by how much the printer puts the label off its place.
Template calibrationTemplate(QSizeF labelMm, const QString &text);

/// What the calibration label says of the printer: its resolution, offset, speed and
/// darkness.
QString calibrationText(int dpi, const LabelPrinterSettings &settings);

/// Prints one calibration label of @p labelMm on @p printer with @p settings, through the same
/// print job as every other label. Throws data::Failure as PrintJob does.
PrintedJob printCalibrationLabel(const QString &printer, const LabelPrinterSettings &settings, QSizeF labelMm);

} // namespace labels
