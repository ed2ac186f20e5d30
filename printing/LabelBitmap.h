#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSizeF>
#include <QVector>

class QIODevice;

// The label as a label printer images it: one bit a dot on the printer's own grid. The same
// bitmap goes to a raw printer in its language, into the PDF that a driver queue receives and
// into a PDF written as the printer will image it, and it is the bitmap the barcodes are read
// back from, so that what is checked is what is printed.

namespace labels {

/// @p rendered (any format, one pixel a printer dot) as a QImage::Format_Mono bitmap whose
/// colour index 1 is black: a dot is black where the rendered pixel is darker than half (the
/// rule of monoRows). The dots per metre are kept.
QImage labelBitmap(const QImage &rendered);

/// True when the 1-bit bitmaps @p a and @p b (labelBitmap) show the same dots: their rows
/// compared as bytes (QImage's own comparison of 1-bit images goes dot by dot).
bool sameBitmap(const QImage &a, const QImage &b);

/// The PPD option value of a custom page of @p mm in points, exactly to a ten-thousandth:
/// "Custom.113.3858x85.0394" for 40 × 30 mm.
QString exactCustomPageSize(const QSizeF &mm);

/// Writes label bitmaps as the pages of a PDF document: each page exactly the label's size in
/// points (not rounded to whole points), each label a 1-bit image compressed without loss
/// (Flate), placed at the page's top-left corner at one image pixel a printer dot. A driver
/// that rasterises the page at the printer's resolution then images every dot as laid out.
/// Consecutive equal bitmaps (the copies of one goods item) share one image object.
/// Pages are written as they come; memory stays that of one label.
class BitmapPdfWriter
{
public:
    /// @p device must be open for writing; @p pageMm is the page (width across the head ×
    /// length along the feed), @p dpi the printer's resolution. @p shiftDots moves every label
    /// on its page by whole dots (right, down), as a printer's calibration asks; what it moves
    /// past the page's edge is cut off.
    /// @p compression: zlib's level for the images, 1 (fast, for a document that goes
    /// straight to a printing system) to 9 (small, for a file that is kept).
    BitmapPdfWriter(QIODevice *device, const QSizeF &pageMm, int dpi, QPoint shiftDots = QPoint(), int compression = 9);

    /// Adds a page showing @p bitmap (of labelBitmap). Throws data::Failure when the device
    /// refuses the bytes.
    void addPage(const QImage &bitmap);
    /// Writes the page tree and the cross-reference table; the document is complete then.
    /// Throws data::Failure as addPage does.
    void finish();

    int pages() const { return int(m_pageObjects.size()); }

private:
    int beginObject();
    void write(const QByteArray &bytes);
    void writeStream(int object, const QByteArray &dictionary, const QByteArray &data);

    QIODevice *m_device;
    double m_widthPt;
    double m_heightPt;
    int m_dpi;
    QPoint m_shift;
    int m_compression = 9;
    qint64 m_offset = 0;
    QVector<qint64> m_objectOffsets;  // by object number − 1; 0 while not written
    QVector<int> m_pageObjects;
    QImage m_lastBitmap;
    int m_lastImage = 0;
    int m_lastContent = 0;
};

} // namespace labels
