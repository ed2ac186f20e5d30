#include "printing/LabelBitmap.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace labels {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

} // namespace

QString exactCustomPageSize(const QSizeF &mm)
{
    return QStringLiteral("Custom.%1x%2")
        .arg(QString::fromLatin1(number(mm.width() * kPointsPerMm)), QString::fromLatin1(number(mm.height() * kPointsPerMm)));
}

bool sameBitmap(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    const size_t bytes = size_t((a.width() * a.depth() + 7) / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

QImage labelBitmap(const QImage &rendered)
{
    QImage bitmap(rendered.size(), QImage::Format_Mono);
    bitmap.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    bitmap.fill(0);
    bitmap.setDotsPerMeterX(rendered.dotsPerMeterX());
    bitmap.setDotsPerMeterY(rendered.dotsPerMeterY());
    const int width = rendered.width();
    if (rendered.format() != QImage::Format_RGB32 && rendered.format() != QImage::Format_ARGB32_Premultiplied) {
        const QImage gray = rendered.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < gray.height(); ++y) {
            const uchar *in = gray.constScanLine(y);
            uchar *out = bitmap.scanLine(y);
            for (int x = 0; x < width; ++x)
                if (in[x] < 128)
                    out[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        return bitmap;
    }
    // Straight from the painted rows: white and black as they are, a grey by Qt's own grey
    // of it (taken once for all 256), and only a row with colour in it through Qt's
    // conversion, so that every dot is what the conversion of the whole label would give.
    static const std::array<bool, 256> darkGrey = [] {
        QImage ramp(256, 1, QImage::Format_RGB32);
        for (int v = 0; v < 256; ++v)
            ramp.setPixel(v, 0, qRgb(v, v, v));
        const QImage gray = ramp.convertToFormat(QImage::Format_Grayscale8);
        std::array<bool, 256> dark{};
        for (int v = 0; v < 256; ++v)
            dark[size_t(v)] = gray.constScanLine(0)[v] < 128;
        return dark;
    }();
    const bool opaque = rendered.format() == QImage::Format_RGB32;
    for (int y = 0; y < rendered.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rendered.constScanLine(y));
        uchar *out = bitmap.scanLine(y);
        bool colour = false;
        for (int x = 0; x < width && !colour; ++x) {
            const QRgb pixel = in[x];
            if (pixel == 0xFFFFFFFFu || (opaque && (pixel | 0xFF000000u) == 0xFFFFFFFFu))
                continue;  // white, most of a label
            const int r = qRed(pixel);
            if ((opaque || qAlpha(pixel) == 255) && r == qGreen(pixel) && r == qBlue(pixel)) {
                if (darkGrey[size_t(r)])
                    out[x >> 3] |= uchar(0x80 >> (x & 7));
            } else {
                colour = true;
            }
        }
        if (!colour)
            continue;
        std::memset(out, 0, size_t(bitmap.bytesPerLine()));
        const QImage row(rendered.constScanLine(y), width, 1, rendered.bytesPerLine(), rendered.format());
        const QImage gray = row.convertToFormat(QImage::Format_Grayscale8);
        const uchar *grey = gray.constScanLine(0);
        for (int x = 0; x < width; ++x)
            if (grey[x] < 128)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return bitmap;
}

BitmapPdfWriter::BitmapPdfWriter(QIODevice *device, const QSizeF &pageMm, int dpi, QPoint shiftDots, int compression)
    : m_device(device), m_widthPt(pageMm.width() * kPointsPerMm),
      m_heightPt(pageMm.height() * kPointsPerMm), m_dpi(dpi), m_shift(shiftDots), m_compression(std::clamp(compression, 1, 9))
{
    // 1: the catalogue, 2: the page tree, 3: the document information; written at the end.
    m_objectOffsets.resize(3);
    // The binary comment tells readers that the file holds binary streams.
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

void BitmapPdfWriter::write(const QByteArray &bytes)
{
    if (m_device->write(bytes) != bytes.size())
        throw data::Failure(QCoreApplication::translate("Printing", "The labels cannot be written: %1")
                                .arg(m_device->errorString()));
    m_offset += bytes.size();
}

int BitmapPdfWriter::beginObject()
{
    m_objectOffsets.append(0);
    return int(m_objectOffsets.size());
}

void BitmapPdfWriter::writeStream(int object, const QByteArray &dictionary, const QByteArray &data)
{
    m_objectOffsets[object - 1] = m_offset;
    write(QByteArray::number(object) + " 0 obj\n<<" + dictionary + " /Length "
          + QByteArray::number(data.size()) + ">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void BitmapPdfWriter::addPage(const QImage &bitmap)
{
    if (m_lastImage == 0 || !sameBitmap(bitmap, m_lastBitmap)) {
        const int stride = (bitmap.width() + 7) / 8;
        QByteArray rows;
        rows.reserve(qsizetype(stride) * bitmap.height());
        for (int y = 0; y < bitmap.height(); ++y)
            rows.append(reinterpret_cast<const char *>(bitmap.constScanLine(y)), stride);
        // qCompress puts the length before the zlib stream; FlateDecode wants the stream alone.
        const QByteArray flate = qCompress(rows, m_compression).mid(4);
        m_lastImage = beginObject();
        // A set bit is a black dot (Decode [1 0]), as in the bitmap and in the printers' own
        // languages.
        writeStream(m_lastImage,
                    "/Type /XObject /Subtype /Image /Width " + QByteArray::number(bitmap.width())
                        + " /Height " + QByteArray::number(bitmap.height())
                        + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]"
                          " /Interpolate false /Filter /FlateDecode",
                    flate);
        m_lastBitmap = bitmap;
    }
    if (m_lastContent == 0) {
        // One printer dot is 72/dpi points: the image keeps its dots, its top edge at the
        // page's top edge. A label that is not a whole number of dots overhangs the page by
        // less than a dot on the right or at the bottom, which the page cuts off.
        const double width = bitmap.width() * 72.0 / m_dpi;
        const double height = bitmap.height() * 72.0 / m_dpi;
        const double left = m_shift.x() * 72.0 / m_dpi;
        const double bottom = m_heightPt - height - m_shift.y() * 72.0 / m_dpi;
        m_lastContent = beginObject();
        writeStream(m_lastContent, QByteArray(),
                    "q " + number(width) + " 0 0 " + number(height) + ' ' + number(left) + ' ' + number(bottom)
                        + " cm /L Do Q");
    }
    const int page = beginObject();
    m_objectOffsets[page - 1] = m_offset;
    write(QByteArray::number(page) + " 0 obj\n<</Type /Page /Parent " + reference(2) + " /MediaBox [0 0 "
          + number(m_widthPt) + ' ' + number(m_heightPt) + "] /Resources <</XObject <</L "
          + reference(m_lastImage) + ">> >> /Contents " + reference(m_lastContent) + ">>\nendobj\n");
    m_pageObjects.append(page);
}

void BitmapPdfWriter::finish()
{
    QByteArray kids;
    for (const int page : std::as_const(m_pageObjects))
        kids += reference(page) + ' ';
    m_objectOffsets[1] = m_offset;
    write("2 0 obj\n<</Type /Pages /Kids [" + kids.trimmed() + "] /Count "
          + QByteArray::number(m_pageObjects.size()) + ">>\nendobj\n");
    m_objectOffsets[0] = m_offset;
    write("1 0 obj\n<</Type /Catalog /Pages " + reference(2) + ">>\nendobj\n");
    m_objectOffsets[2] = m_offset;
    write("3 0 obj\n<</Creator (Barcode labels) /Producer (Barcode labels)>>\nendobj\n");

    const qint64 xref = m_offset;
    QByteArray table = "xref\n0 " + QByteArray::number(m_objectOffsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : std::as_const(m_objectOffsets))
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<</Size " + QByteArray::number(m_objectOffsets.size() + 1) + " /Root " + reference(1)
             + " /Info " + reference(3) + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

} // namespace labels
