#include "printing/PrinterLanguage.h"

#include "data/Failure.h"

#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace labels {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

/// ZPL's repeat count before a hex digit: g–z for multiples of 20 up to 400, G–Y for 1–19.
void appendCount(QByteArray &out, int count)
{
    while (count > 400) {
        out += 'z';
        count -= 400;
    }
    if (count >= 20) {
        out += char('g' + count / 20 - 1);
        count %= 20;
    }
    if (count > 0)
        out += char('G' + count - 1);
}

/// One row in ZPL's compressed hex: a row ending in white becomes ',', one ending in black
/// '!', and runs of a digit get a count.
QByteArray compressRow(const QByteArray &hex)
{
    qsizetype end = hex.size();
    char tail = 0;
    if (end > 0 && (hex.back() == '0' || hex.back() == 'F')) {
        const char last = hex.back();
        while (end > 0 && hex.at(end - 1) == last)
            --end;
        tail = last == '0' ? ',' : '!';
    }
    QByteArray out;
    for (qsizetype i = 0; i < end;) {
        qsizetype j = i;
        while (j < end && hex.at(j) == hex.at(i))
            ++j;
        if (j - i > 1)
            appendCount(out, int(j - i));
        out += hex.at(i);
        i = j;
    }
    if (tail)
        out += tail;
    return out;
}

/// A darkness the language cannot carry is refused rather than quietly lowered: the labels
/// would print paler than the installation asked for.
void checkDarkness(int darkness, int highest, const char *language)
{
    if (darkness > highest)
        throw data::Failure::printerRefusal(
            QCoreApplication::translate("Printing", "The darkness %1 is beyond what %2 printers take (0–%3).")
                .arg(darkness)
                .arg(QLatin1String(language))
                .arg(highest));
}

} // namespace

QByteArray monoRows(const QImage &image, int *bytesPerRow)
{
    // The label's own 1-bit bitmap (labelBitmap: index 1 black) is already the printer's rows.
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2 && image.color(1) == qRgb(0, 0, 0)
        && image.color(0) == qRgb(255, 255, 255)) {
        const int stride = (image.width() + 7) / 8;
        QByteArray out(qsizetype(stride) * image.height(), Qt::Uninitialized);
        for (int y = 0; y < image.height(); ++y) {
            char *row = out.data() + qsizetype(y) * stride;
            std::memcpy(row, image.constScanLine(y), size_t(stride));
            // The bits past the width are the printer's white.
            if (const int spare = stride * 8 - image.width(); spare > 0)
                row[stride - 1] = char(uchar(row[stride - 1]) & uchar(0xFF << spare));
        }
        if (bytesPerRow)
            *bytesPerRow = stride;
        return out;
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int stride = (gray.width() + 7) / 8;
    QByteArray out(qsizetype(stride) * gray.height(), '\0');
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        char *row = out.data() + qsizetype(y) * stride;
        for (int x = 0; x < gray.width(); ++x)
            if (line[x] < 128)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
    }
    if (bytesPerRow)
        *bytesPerRow = stride;
    return out;
}

QByteArray zplLabel(const QImage &image, int copies, int dpi, const LabelPrinterSettings &settings)
{
    checkDarkness(settings.darkness, 30, "ZPL");
    int stride = 0;
    const QByteArray rows = monoRows(image, &stride);
    const qsizetype total = rows.size();

    QByteArray data;
    QByteArray previous;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray hex(qsizetype(stride) * 2, '0');
        for (int i = 0; i < stride; ++i) {
            const uchar byte = uchar(rows.at(qsizetype(y) * stride + i));
            hex[2 * i] = hexDigits[byte >> 4];
            hex[2 * i + 1] = hexDigits[byte & 15];
        }
        if (y > 0 && hex == previous) {
            data += ':';
            continue;
        }
        data += compressRow(hex);
        previous = hex;
    }

    QByteArray out = "^XA\n";
    if (settings.darkness >= 0)
        out += "~SD" + QByteArray::number(settings.darkness).rightJustified(2, '0') + '\n';
    if (settings.speed > 0)
        out += "^PR" + QByteArray::number(settings.speed) + '\n';
    // The calibration moves the whole format: ^LH takes the offset right and down, ^LS
    // (a shift to the left) and ^LT (up to 120 rows either way) the offset left and up.
    const int x = settings.offsetXDots(dpi);
    const int y = settings.offsetYDots(dpi);
    out += "^PW" + QByteArray::number(image.width()) + "\n^LL" + QByteArray::number(image.height())
           + "\n^LH" + QByteArray::number(std::max(x, 0)) + ',' + QByteArray::number(std::max(y, 0)) + '\n';
    if (x < 0)
        out += "^LS" + QByteArray::number(-x) + '\n';
    if (y < 0)
        out += "^LT" + QByteArray::number(std::max(y, -120)) + '\n';
    out += "^FO0,0^GFA," + QByteArray::number(total) + ',' + QByteArray::number(total) + ','
           + QByteArray::number(stride) + ',' + data + "^FS\n^PQ" + QByteArray::number(std::max(copies, 1))
           + "\n^XZ\n";
    return out;
}

QByteArray tsplLabel(const QImage &image, int copies, int dpi, const LabelPrinterSettings &settings)
{
    checkDarkness(settings.darkness, 15, "TSPL");
    int stride = 0;
    QByteArray rows = monoRows(image, &stride);
    // TSPL prints the cleared bits.
    for (char &byte : rows)
        byte = char(~uchar(byte));
    const double dotsPerMm = dpi / 25.4;
    const auto mm = [](double value) { return QByteArray::number(value, 'f', 1); };

    QByteArray out = "SIZE " + mm(image.width() / dotsPerMm) + " mm," + mm(image.height() / dotsPerMm) + " mm\r\n"
                     + "GAP " + mm(std::max(settings.gapMm, 0.0)) + " mm,0 mm\r\n"
                     + "DIRECTION 0,0\r\n";
    // The calibration: REFERENCE moves the origin right and down, SHIFT left and up.
    const int x = settings.offsetXDots(dpi);
    const int y = settings.offsetYDots(dpi);
    out += "REFERENCE " + QByteArray::number(std::max(x, 0)) + ',' + QByteArray::number(std::max(y, 0)) + "\r\n";
    if (x < 0 || y < 0)
        out += "SHIFT " + QByteArray::number(std::min(x, 0)) + ',' + QByteArray::number(std::min(y, 0)) + "\r\n";
    if (settings.speed > 0)
        out += "SPEED " + QByteArray::number(settings.speed) + "\r\n";
    if (settings.darkness >= 0)
        out += "DENSITY " + QByteArray::number(settings.darkness) + "\r\n";
    out += "CLS\r\nBITMAP 0,0," + QByteArray::number(stride) + ',' + QByteArray::number(image.height()) + ",0,";
    out += rows;
    out += "\r\nPRINT 1," + QByteArray::number(std::max(copies, 1)) + "\r\n";
    return out;
}

} // namespace labels
