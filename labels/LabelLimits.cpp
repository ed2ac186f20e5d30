#include "labels/LabelLimits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <cstring>
#include <deque>

namespace labels {

QSize pictureSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

QString pictureProblem(const QByteArray &bytes, bool decode)
{
    if (bytes.size() > maxPictureBytes)
        return QCoreApplication::translate("labels::LabelLimits", "the picture is larger than %1 MB")
            .arg(maxPictureBytes / (1024 * 1024));
    const QSize size = pictureSize(bytes);
    if (!size.isValid() || size.isEmpty())
        return QCoreApplication::translate("labels::LabelLimits", "the picture is in no format that can be read");
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxTemplatePicturePixels)
        return QCoreApplication::translate("labels::LabelLimits",
                                           "the picture has %1 × %2 pixels, more than the %3 million of a label")
            .arg(size.width())
            .arg(size.height())
            .arg(maxTemplatePicturePixels / 1000000);
    if (decode && QImage::fromData(bytes).isNull())
        return QCoreApplication::translate("labels::LabelLimits", "the picture is damaged or incomplete");
    return QString();
}

const QImage &cachedPicture(const QByteArray &bytes)
{
    struct Entry
    {
        QByteArray bytes;
        QImage image;
    };
    static std::deque<Entry> cache;
    static qint64 cachedPixels = 0;
    for (const Entry &entry : cache) {
        if (entry.bytes.size() != bytes.size())
            continue;
        if (entry.bytes.constData() == bytes.constData()
            || std::memcmp(entry.bytes.constData(), bytes.constData(), size_t(bytes.size())) == 0)
            return entry.image;
    }
    QImage image;
    // Only pictures within the budget are decoded at all; the template reader refuses the
    // others, so this guards pictures that reach the renderer by another way.
    if (pictureProblem(bytes).isEmpty())
        image.loadFromData(bytes);
    const qint64 pixels = qint64(image.width()) * image.height();
    while (!cache.empty() && cachedPixels + pixels > maxCachedPicturePixels) {
        cachedPixels -= qint64(cache.front().image.width()) * cache.front().image.height();
        cache.pop_front();
    }
    cachedPixels += pixels;
    cache.push_back({bytes, image});
    return cache.back().image;
}

} // namespace labels
