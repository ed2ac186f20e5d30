#pragma once

#include "printing/PrinterSettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A label printer's own commands for one label image: ZPL (Zebra and the many printers that
// speak it) and TSPL (the common printers of shops in China). The label is sent as one 1-bit
// graphic at the printer's resolution, so the program's layout and fonts print exactly as
// rendered; the printer only feeds, images and counts.

namespace labels {

/// The rows of @p image as 1-bit data, most significant bit first, a set bit black: a pixel
/// darker than half is black. Rows are padded to whole bytes with white.
QByteArray monoRows(const QImage &image, int *bytesPerRow);

/// One ZPL format that prints @p image @p copies times at @p dpi: ~SD for the darkness, ^PW/^LL
/// of the image, ^GFA with the data in ZPL's compressed hex (run-length letters, ',' and '!'
/// row ends, ':' repeats), ^PQ. Throws data::Failure for a darkness above 30.
QByteArray zplLabel(const QImage &image, int copies, int dpi, const LabelPrinterSettings &settings);

/// One TSPL job that prints @p image @p copies times at @p dpi: SIZE and GAP in millimetres,
/// DENSITY, CLS, BITMAP (in TSPL a cleared bit prints) and PRINT 1,copies. Throws
/// data::Failure for a darkness above 15.
QByteArray tsplLabel(const QImage &image, int copies, int dpi, const LabelPrinterSettings &settings);

} // namespace labels
