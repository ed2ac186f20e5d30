// The printer facts CUPS reports: any bytes read as an IPP message (as a scheduler or a
// printer behind it sends one), whose printer-resolution and media-size-supported attributes
// are then read as a destination's grid. What is not refused keeps the bounds every label is
// laid out and read back within. A crash, a sanitizer report, a hang or an uncaught exception
// is a finding.

#include "printing/PrinterAttributes.h"

#include <cups/ipp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

struct Input
{
    const uint8_t *bytes;
    size_t size;
    size_t at;
};

ssize_t readInput(void *context, ipp_uchar_t *buffer, size_t length)
{
    Input *input = static_cast<Input *>(context);
    const size_t n = std::min(length, input->size - input->at);
    std::memcpy(buffer, input->bytes + input->at, n);
    input->at += n;
    return ssize_t(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    Input input{bytes, size, 0};
    ipp_t *message = ippNew();
    if (ippReadIO(&input, readInput, 1, nullptr, message) == IPP_STATE_DATA) {
        ipp_attribute_t *resolution = ippFindAttribute(message, "printer-resolution-default", IPP_TAG_ZERO);
        if (!resolution)
            resolution = ippFindAttribute(message, "printer-resolution-supported", IPP_TAG_ZERO);
        ipp_attribute_t *media = ippFindAttribute(message, "media-size-supported", IPP_TAG_ZERO);
        const labels::PrinterGrid grid = labels::readPrinterGrid(resolution, media);
        if (!grid.absurdity.isEmpty()) {
            check(grid.dpiX == 0 && grid.mediaMm.isEmpty() && !grid.maxMediaMm.isValid(), "an absurd printer kept facts");
        } else {
            check(grid.dpiX == 0 || (grid.dpiX >= labels::minPrinterDpi && grid.dpiX <= labels::maxPrinterDpi), "resolution out of bounds");
            check(grid.dpiY == 0 || (grid.dpiY >= labels::minPrinterDpi && grid.dpiY <= labels::maxPrinterDpi), "resolution out of bounds");
            check(grid.mediaMm.size() <= labels::maxMediaSizes, "too many media sizes");
            const double longest = labels::maxMediaHundredthsMm / 100.0;
            for (const QRectF &range : grid.mediaMm)
                check(range.left() >= 0 && range.top() >= 0 && range.right() <= longest && range.bottom() <= longest
                          && range.left() <= range.right() && range.top() <= range.bottom(),
                      "media size out of bounds");
        }
    }
    ippDelete(message);
    return 0;
}
