#pragma once

#include "labels/LabelReport.h"
#include "labels/Template.h"

#include <QString>

namespace labels::design {

/// Whether a barcode control prints readably at a printer's resolution: its box must be wide
/// (and for 2-D symbols high) enough for the smallest module scanners read, as the print run
/// checks it before a job is sent.
struct BarcodeFit
{
    bool fits = true;
    double neededMm = 0;  ///< the width the symbol needs, quiet zones included
    QString message;      ///< what the canvas shows beside a box that is too small; empty when it fits
};

/// The fit of @p control with @p values at @p dotsPerMm. A control that is not a visible
/// barcode, has no data or cannot be encoded fits here: the renderer shows the encoder's
/// message for the last.
BarcodeFit barcodeFit(const Template &tpl, const Control &control, const Record &values, double dotsPerMm);

} // namespace labels::design
