#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

/// The DataMatrix and QR symbols of @p image, as ZXing-cpp decodes them: their texts (a GS1
/// element string raw, with ASCII 29 between variable-length fields). Only the 2-D formats
/// are read: zbar reads the linear ones in the tests, and the matrix ones it cannot read.
QStringList decodeMatrixCodes(const QImage &image);
/// The same of a PNG file.
QStringList decodeMatrixCodes(const QString &pngPath);

} // namespace testsupport
