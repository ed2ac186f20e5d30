#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cups/ipp.h>

// The printer facts CUPS reports as IPP attributes, read with sane bounds: a printer (or a
// driver, or a network peer behind an IPP backend) that reports a resolution or media no
// printer has is refused by name rather than believed, since the program lays out and reads
// back every label on that grid.

namespace labels {

/// The bounds a reported fact must keep.
constexpr int minPrinterDpi = 50;
constexpr int maxPrinterDpi = 4800;
/// A media dimension in hundredths of a millimetre: 100 m, longer than any roll.
constexpr int maxMediaHundredthsMm = 10'000'000;
constexpr int maxMediaSizes = 1000;

struct PrinterGrid
{
    int dpiX = 0;  ///< 0 when none is reported
    int dpiY = 0;
    QList<QRectF> mediaMm;  ///< a size, or a custom range from topLeft to bottomRight
    QSizeF maxMediaMm;      ///< empty when no media is reported
    /// What the printer reported that no printer has, for a message ("a resolution of
    /// 2147483647 dpi"); empty when every fact is within bounds. The facts are then empty.
    QString absurdity;
};

/// Reads @p resolution (printer-resolution-default or -supported: its first value; nullptr
/// or another type is none) and @p mediaSizes (media-size-supported: collections of
/// x-dimension and y-dimension, each an integer or a range; nullptr is none). A custom range
/// whose upper end passes the longest roll is taken up to it.
PrinterGrid readPrinterGrid(ipp_attribute_t *resolution, ipp_attribute_t *mediaSizes);

} // namespace labels
