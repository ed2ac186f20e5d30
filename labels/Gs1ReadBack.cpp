#include "labels/Gs1ReadBack.h"

#include "labels/Gs1.h"

namespace labels {

bool readBackCarries(const QString &symbology, const QString &expected, const QString &decoded)
{
    if (symbology != u"gs1datamatrix" && symbology != u"gs1128")
        return false;
    QStringView text(decoded);
    // A symbology identifier in front ("]d2", "]C1") says GS1 and is no part of the data.
    if (text.startsWith(u']') && text.size() >= 3)
        text = text.mid(3);
    const auto want = parseGs1Elements(expected);
    const auto found = parseGs1Elements(text);
    return want && found && !want->isEmpty() && *want == *found;
}

} // namespace labels
