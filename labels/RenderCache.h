#pragma once

#include "labels/Template.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QFont;

namespace labels {

/// What painting labels reuses from one label to the next: fonts, the sizes at which fitted
/// texts fit their boxes, and decoded pictures. Each part is bounded, so memory stays flat in
/// the number of labels painted.
///
/// Threads: a cache is not guarded. It belongs to the one object that paints with it (a
/// report, a designer canvas, a ruler) and is used on that object's thread only; a print job
/// on a worker paints its own copy of the report, with the copy's own cache. Nothing of the
/// renderer is shared between threads.
class RenderCache
{
public:
    RenderCache();
    ~RenderCache();
    RenderCache(const RenderCache &) = delete;
    RenderCache &operator=(const RenderCache &) = delete;

    /// The font of @p choice whose pixel size is @p pixelSize text units (hundredths of a
    /// millimetre). The reference stays valid until the next call.
    const QFont &font(const FontChoice &choice, int pixelSize);
    /// The largest pixel size, at most @p pixelSize, at which @p text fits @p rect (in text
    /// units) with @p flags.
    int fittedPixelSize(const FontChoice &choice, int pixelSize, const QRectF &rect, int flags, const QString &text);
    /// The decoded picture of @p bytes; the cache keeps at most maxCachedPicturePixels pixels
    /// (the oldest go first). A null image when the bytes cannot be decoded. An entry holds a
    /// reference to its encoded bytes, so while it is cached the same buffer cannot be freed
    /// and reused for other bytes: an equal data pointer is a hit. The reference stays valid
    /// until the next call.
    const QImage &picture(const QByteArray &bytes);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace labels
