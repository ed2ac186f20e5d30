#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// Decoders of what a printer receives, for tests: the stream a socket sink recorded is turned
// back into the bitmaps the printer would image, and the barcodes on them are read with
// zbarimg, as a scanner at the counter would.

namespace testsupport {

/// One label as the printer would print it: the bitmap (black on white, one pixel per
/// printer dot, width across the head) and how many times.
struct ReceivedLabel
{
    QImage image;
    int copies = 1;
    /// Where the image's top-left dot lands on the label: ZPL ^LH, ^LS, ^LT and ^FO; TSPL
    /// REFERENCE, SHIFT and the BITMAP position.
    QPoint origin;
    /// ZPL ^PR or TSPL SPEED; 0 when the stream names none.
    int speed = 0;
};

/// The labels of a ZPL stream: every format (^XA … ^XZ) that prints a graphic, either one
/// downloaded before (~DG…, recalled with ^XG) or its own ^GFA; the hex data with ZPL's
/// run-length letters (G–Y 1–19, g–z 20–400), "," (rest of row white), "!" (rest black) and
/// ":" (repeat the row) decoded; ^PQ gives the copies.
QList<ReceivedLabel> decodeZpl(const QByteArray &stream);

/// The labels of a TSPL stream: each PRINT m[,n] after a BITMAP (in TSPL a cleared bit
/// prints) gives one label, m × n times.
QList<ReceivedLabel> decodeTspl(const QByteArray &stream);

/// The labels of a DYMO LabelWriter stream: ESC L sets the label length, ESC D the bytes of
/// a line, SYN starts a line, ESC f 1 n feeds n blank lines and ESC E ends the label.
QList<ReceivedLabel> decodeDymo(const QByteArray &stream);

/// The pages of a PostScript stream, rasterised by Ghostscript at @p dpi.
QList<QImage> rasterisePostScript(const QByteArray &stream, int dpi);

/// The barcodes that zbarimg reads on @p image, as "TYPE:data" (e.g. "EAN-13:6901028075862",
/// "CODE-128:123", "QR-Code:…"), sorted.
QStringList scanBarcodes(const QImage &image);

} // namespace testsupport
