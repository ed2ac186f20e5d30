/*
 * Turns IPP resolution and media attributes that the caller has already fetched into one bounded
 * PrinterGrid. The resolution is judged first, then each media collection, whose two dimensions
 * pass through the same range check. One fact out of bounds ends the reading and discards what was
 * gathered, while a missing or differently typed attribute just leaves its fields at their
 * defaults.
 */
#include "printing/PrinterAttributes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace labels {

namespace {

/// A media dimension in hundredths of a millimetre, as a range (lower == upper for a size);
/// nothing when it is missing, of another type or out of bounds.
std::optional<std::pair<int, int>> dimension(ipp_t *collection, const char *name, bool *absurd)
{
    // IPP_TAG_ZERO matches a value of any type, so the type has to be sorted out by the branches
    // below.
    ipp_attribute_t *attribute = collection ? ippFindAttribute(collection, name, IPP_TAG_ZERO) : nullptr;
    if (!attribute || ippGetCount(attribute) < 1)
        return std::nullopt;
    int lower = 0;
    int upper = 0;
    if (ippGetValueTag(attribute) == IPP_TAG_RANGE) {
        lower = ippGetRange(attribute, 0, &upper);
        // A roll's custom length may be open-ended: it goes as far as the longest roll.
        upper = std::min(upper, maxMediaHundredthsMm);
    } else if (ippGetValueTag(attribute) == IPP_TAG_INTEGER) {
        lower = upper = ippGetInteger(attribute, 0);
    } else {
        return std::nullopt;
    }
    // A range of 5000 to 2147483647 was cut to 10,000,000 above and passes. A range starting at
    // 20,000,000 now has its upper end below its lower and fails.
    if (lower < 0 || upper < lower || lower > maxMediaHundredthsMm) {
        *absurd = true;
        return std::nullopt;
    }
    return std::pair{lower, upper};
}

} // namespace

PrinterGrid readPrinterGrid(ipp_attribute_t *resolution, ipp_attribute_t *mediaSizes)
{
    PrinterGrid grid;
    // Starts from a new grid, so a resolution already accepted does not survive when the media are
    // refused later.
    const auto refuse = [](const QString &what) {
        PrinterGrid absurd;
        absurd.absurdity = what;
        return absurd;
    };
    if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION && ippGetCount(resolution) > 0) {
        // The units as the message carried them: any byte, which as an ipp_res_t would be
        // an enumeration value that does not exist. Read as the integer it is.
        int unitsValue = IPP_RES_PER_INCH;
        // ippGetResolution writes an ipp_res_t through the cast pointer below, so the int must
        // have exactly that size.
        static_assert(sizeof(ipp_res_t) == sizeof(int));
        int y = 0;
        const int x = ippGetResolution(resolution, 0, &y, reinterpret_cast<ipp_res_t *>(&unitsValue));
        if (unitsValue != IPP_RES_PER_INCH && unitsValue != IPP_RES_PER_CM)
            return refuse(QCoreApplication::translate("Printing", "a resolution in units %1, which are neither per inch nor per centimetre")
                              .arg(unitsValue));
        const ipp_res_t units = ipp_res_t(unitsValue);
        const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        const double dpiX = x * perInch;
        const double dpiY = y * perInch;
        // The bounds apply to dots per inch: 20 per centimetre is 50.8 and passes, 19 is 48.26 and
        // is refused. The message quotes the figures as reported.
        if (!(dpiX >= minPrinterDpi && dpiX <= maxPrinterDpi && dpiY >= minPrinterDpi && dpiY <= maxPrinterDpi))
            return refuse(QCoreApplication::translate("Printing", "a resolution of %1 × %2 dots per %3")
                              .arg(x)
                              .arg(y)
                              .arg(units == IPP_RES_PER_CM ? QCoreApplication::translate("Printing", "centimetre")
                                                           : QCoreApplication::translate("Printing", "inch")));
        // 80 dots per centimetre is 203.2 per inch and is kept as 203.
        grid.dpiX = int(std::lround(dpiX));
        grid.dpiY = int(std::lround(dpiY));
    }
    if (mediaSizes && ippGetValueTag(mediaSizes) == IPP_TAG_BEGIN_COLLECTION) {
        const int count = ippGetCount(mediaSizes);
        if (count > maxMediaSizes)
            return refuse(QCoreApplication::translate("Printing", "%1 media sizes").arg(count));
        // The two maxima are independent: media of 100 × 50 and 60 × 200 mm give 100 × 200, which
        // need not be a size on offer.
        int width = 0, length = 0;
        for (int i = 0; i < count; ++i) {
            ipp_t *size = ippGetCollection(mediaSizes, i);
            bool absurd = false;
            const auto x = dimension(size, "x-dimension", &absurd);
            const auto y = dimension(size, "y-dimension", &absurd);
            // Tested before the missing case, because an absurd dimension also comes back as
            // nothing and would otherwise be skipped silently.
            if (absurd)
                return refuse(QCoreApplication::translate("Printing", "a media size that is negative or longer than %1 m")
                                  .arg(maxMediaHundredthsMm / 100'000));
            if (!x || !y)
                continue;
            width = std::max(width, x->second);
            length = std::max(length, y->second);
            // A fixed size gives two equal corners and so a rectangle of zero width and height.
            // Compare its edges; isEmpty() is true for it.
            grid.mediaMm.append(QRectF(QPointF(x->first / 100.0, y->first / 100.0), QPointF(x->second / 100.0, y->second / 100.0)));
        }
        if (width > 0 && length > 0)
            grid.maxMediaMm = QSizeF(width / 100.0, length / 100.0);
    }
    return grid;
}

} // namespace labels
