#include "printing/LabelBitmap.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QIODevice>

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

QImage labelBitmap(const QImage &rendered)
{
    const QImage gray = rendered.convertToFormat(QImage::Format_Grayscale8);
    QImage bitmap(gray.size(), QImage::Format_Mono);
    bitmap.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    bitmap.fill(0);
    bitmap.setDotsPerMeterX(rendered.dotsPerMeterX());
    bitmap.setDotsPerMeterY(rendered.dotsPerMeterY());
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *in = gray.constScanLine(y);
        uchar *out = bitmap.scanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (in[x] < 128)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return bitmap;
}

BitmapPdfWriter::BitmapPdfWriter(QIODevice *device, const QSizeF &pageMm, int dpi, QPoint shiftDots)
    : m_device(device), m_widthPt(pageMm.width() * kPointsPerMm),
      m_heightPt(pageMm.height() * kPointsPerMm), m_dpi(dpi), m_shift(shiftDots)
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
    if (m_lastImage == 0 || bitmap != m_lastBitmap) {
        const int stride = (bitmap.width() + 7) / 8;
        QByteArray rows;
        rows.reserve(qsizetype(stride) * bitmap.height());
        for (int y = 0; y < bitmap.height(); ++y)
            rows.append(reinterpret_cast<const char *>(bitmap.constScanLine(y)), stride);
        // qCompress puts the length before the zlib stream; FlateDecode wants the stream alone.
        const QByteArray flate = qCompress(rows, 9).mid(4);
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
