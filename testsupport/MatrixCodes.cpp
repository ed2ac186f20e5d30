/*
 * Converts an image to 8-bit grey, lets ZXing-cpp search it for matrix symbols and keeps the texts
 * of the valid results; the path overload loads the picture first.
 */
#include "testsupport/MatrixCodes.h"

// Texts as UTF-8, as the program's own read-back takes them.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace testsupport {

QStringList decodeMatrixCodes(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // The view borrows the pixels of grey. The row stride is passed because QImage pads rows to
    // four bytes.
    const ZXing::Results results = ZXing::ReadBarcodes(
        ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
        hints);
    QStringList texts;
    for (const ZXing::Result &result : results)
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    return texts;
}

QStringList decodeMatrixCodes(const QString &pngPath)
{
    return decodeMatrixCodes(QImage(pngPath));
}

} // namespace testsupport
