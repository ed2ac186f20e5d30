// Template text parser alone: any bytes either read into a template or are refused with a
// message naming what is wrong; what reads writes back to a text that reads as the same
// template. No painting, so that the parser itself runs many thousands of times a second.

#include "labels/Template.h"
#include "labels/TemplateText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const data::Parsed<labels::Template> parsed = labels::templateFromText(text);
    if (!parsed) {
        if (parsed.error().isEmpty()) {
            std::fprintf(stderr, "refused template text without a message\n");
            std::abort();
        }
        return 0;
    }
    const QString saved = labels::templateToText(parsed.value());
    const data::Parsed<labels::Template> again = labels::templateFromText(saved);
    if (!again) {
        std::fprintf(stderr, "saved text does not read: %s\n", qPrintable(again.error()));
        std::abort();
    }
    if (!(again.value() == parsed.value())) {
        std::fprintf(stderr, "saved text reads as another template:\n%s\n", qPrintable(saved));
        std::abort();
    }
    return 0;
}
