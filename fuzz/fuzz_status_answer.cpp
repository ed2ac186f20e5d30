// A label printer's answer to its status query, as the network delivers it: any bytes given to
// the readers of ZPL ~HS and TSPL <ESC>!? either read as an answer or not. An answer longer
// than any a printer gives is never read; what reads has counts within the widths of their
// fields. A crash, a sanitizer report, a hang or an uncaught exception is a finding.

#include "printing/PrinterDriver.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const bool tooLong = answer.size() > labels::maxStatusAnswerBytes;
    for (const labels::PrinterDriver *driver : labels::printerDrivers()) {
        if (!driver->readStatus)
            continue;
        const std::optional<QStringList> status = driver->readStatus(answer);
        check(!tooLong || !status, "an answer longer than the limit was read");
        if (status)
            check(status->size() <= 6, "more problems than the language names");
        if (!driver->readQueue)
            continue;
        const std::optional<labels::PrinterQueue> queue = driver->readQueue(answer);
        check(!tooLong || !queue, "an answer longer than the limit was read for its queue");
        check(!queue || status, "a queue read from an answer whose status does not read");
        if (queue) {
            check(queue->formatsWaiting >= 0 && queue->formatsWaiting <= 999, "formats beyond their field");
            check(queue->labelsRemaining >= 0 && queue->labelsRemaining <= 99999999, "labels beyond their field");
        }
    }
    return 0;
}
