/*
 * Prepares text for layout in a text box: short text without hidden controls goes back unchanged,
 * other text is rebuilt one UTF-16 unit at a time.
 */
#include "labels/ShownText.h"

#include <algorithm>

namespace labels {

namespace {

bool hidden(char16_t c)
{
    return (c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c == 0x7f;
}

} // namespace

QString shownText(const QString &text)
{
    if (text.size() <= kShownTextChars && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return hidden(c.unicode()); }))
        return text;
    qsizetype n = text.size();
    const bool cut = n > kShownTextChars;
    if (cut) {
        n = kShownTextChars;
        // A pair straddling the limit is dropped whole, leaving 3999 units before the "…".
        if (text.at(n - 1).isHighSurrogate())
            --n;
    }
    QString shown;
    shown.reserve(n + 1);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // ESC (0x1b) becomes U+241B; DEL needs its own case, as 0x2400 + 0x7f would give U+247F.
        if (hidden(c))
            shown.append(QChar(char16_t(c == 0x7f ? 0x2421 : 0x2400 + c)));
        else
            shown.append(QChar(c));
    }
    if (cut)
        shown.append(u'…');
    return shown;
}

} // namespace labels
