/*
 * Keeps three stores that spare repeated work while labels are painted: built fonts, the sizes
 * found for shrunken texts, and decoded pictures. Fonts and sizes are dropped all at once when
 * their table has passed its limit; pictures leave one by one. The size search builds its trial
 * fonts through font(), so it fills the font table too and may empty it.
 */
#include "labels/RenderCache.h"

#include "labels/LabelLimits.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <cstring>
#include <deque>

namespace labels {

namespace {

// Tried in this order after the control's own family, so that characters which that family lacks
// can still come from an installed one of these.
const QStringList &fallbackFamilies()
{
    static const QStringList families = {
        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback"),
        QStringLiteral("DejaVu Sans")};
    return families;
}

// Holds what differs between the fonts that font() builds. An attribute newly applied there must
// also enter the comparison and the hash, or two different fonts would share one entry.
struct FontKey
{
    QString family;
    int pixelSize;
    bool bold;
    bool italic;
    bool operator==(const FontKey &o) const
    {
        return family == o.family && pixelSize == o.pixelSize && bold == o.bold && italic == o.italic;
    }
};

size_t qHash(const FontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.pixelSize, key.bold, key.italic);
}

struct FitKey
{
    QString text;
    FontKey font;
    int width;
    int height;
    int flags;
    bool operator==(const FitKey &o) const
    {
        return text == o.text && font == o.font && width == o.width && height == o.height
               && flags == o.flags;
    }
};

size_t qHash(const FitKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.height, key.flags);
}

struct Picture
{
    QByteArray bytes;
    QImage image;
};

} // namespace

struct RenderCache::Data
{
    QHash<FontKey, QFont> fonts;
    QHash<FitKey, int> fits;
    std::deque<Picture> pictures;
    qint64 picturePixels = 0;
};

RenderCache::RenderCache() : d(std::make_unique<Data>()) {}

RenderCache::~RenderCache() = default;

const QFont &RenderCache::font(const FontChoice &choice, int pixelSize)
{
    const FontKey key{choice.family, pixelSize, choice.bold, choice.italic};
    auto it = d->fonts.constFind(key);
    if (it != d->fonts.constEnd())
        return *it;
    // Emptying comes before the insert, so the reference returned below points to a live entry;
    // the table holds at most 257 fonts.
    if (d->fonts.size() > 256)
        d->fonts.clear();
    QFont font;
    QStringList families = fallbackFamilies();
    if (!choice.family.isEmpty())
        families.prepend(choice.family);
    font.setFamilies(families);
    font.setPixelSize(qMax(1, pixelSize));
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return *d->fonts.insert(key, font);
}

int RenderCache::fittedPixelSize(const FontChoice &choice, int pixelSize, const QRectF &rect, int flags,
                                 const QString &text)
{
    const FitKey key{text, FontKey{choice.family, pixelSize, choice.bold, choice.italic},
                     qRound(rect.width()), qRound(rect.height()), flags};
    auto it = d->fits.constFind(key);
    if (it != d->fits.constEnd())
        return *it;
    if (d->fits.size() > 4096)
        d->fits.clear();

    int size = pixelSize;
    // The probe has the box's width, so lines wrap as they will when painted, and a huge height,
    // so the needed height is measured uncut.
    const QRectF probe(0, 0, rect.width(), 1e7);
    while (size > 1) {
        const QRectF needed = QFontMetricsF(font(choice, size)).boundingRect(probe, flags, text);
        if (needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5)
            break;
        // Each step takes off about 8 percent: 353 is followed by 324, then 298. The search ends
        // at 1 even if the text still does not fit.
        size = qMin(size - 1, int(size * 0.92));
    }
    d->fits.insert(key, size);
    return size;
}

const QImage &RenderCache::picture(const QByteArray &bytes)
{
    for (const Picture &entry : d->pictures) {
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
        image = decodePicture(bytes);
    const qint64 pixels = qint64(image.width()) * image.height();
    // Room is made before the new picture is added, so the picture being returned is never the one
    // dropped. A failed decoding is kept as a null image of 0 pixels and is not tried again while
    // its entry lasts.
    while (!d->pictures.empty() && d->picturePixels + pixels > maxCachedPicturePixels) {
        d->picturePixels -= qint64(d->pictures.front().image.width()) * d->pictures.front().image.height();
        d->pictures.pop_front();
    }
    d->picturePixels += pixels;
    d->pictures.push_back({bytes, image});
    return d->pictures.back().image;
}

} // namespace labels
