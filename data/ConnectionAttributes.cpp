/*
 * Splits a connection text of key=value pairs separated by semicolons into attributes, in their
 * order and with duplicates kept. The quoting chosen by the caller decides whether a value may be
 * enclosed in braces or in quotation marks, and whether spaces around it count. Each attribute
 * holds the value as meant and the raw text as written; the look-up by key parses the text anew on
 * each call.
 */
#include "data/ConnectionAttributes.h"

namespace data {

namespace {

// Reads a value enclosed by @p open and ending at @p close, a doubled @p close standing for
// one; @p at is on the opening character and ends just after the closing one (or at the end).
QString readEnclosed(const QString &text, qsizetype &at, QChar close)
{
    QString value;
    const qsizetype n = text.size();
    // For {a}}b} the value becomes a}b and the position ends at 6, just past the last brace.
    // Without a closing character the value runs to the end of the text.
    qsizetype k = at + 1;
    while (k < n) {
        if (text.at(k) == close) {
            if (k + 1 < n && text.at(k + 1) == close) {
                value += close;
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        value += text.at(k);
        ++k;
    }
    at = k;
    return value;
}

} // namespace

QVector<ConnectionAttribute> readConnectionAttributes(const QString &text, AttributeQuoting quoting)
{
    QVector<ConnectionAttribute> attributes;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype equals = text.indexOf(u'=', i);
        // What follows the last pair without an equals sign yields no attribute.
        if (equals < 0)
            break;
        ConnectionAttribute attribute;
        attribute.key = text.mid(i, equals - i).trimmed();
        qsizetype j = equals + 1;
        // With braces, spaces are not skipped, so a brace after a space does not enclose the
        // value.
        if (quoting == AttributeQuoting::Quotes)
            while (j < n && text.at(j) == u' ')
                ++j;
        const bool enclosed = j < n
                && (quoting == AttributeQuoting::Braces ? text.at(j) == u'{'
                                                         : text.at(j) == u'"' || text.at(j) == u'\'');
        if (enclosed) {
            // A quoted value ends at the same mark that opened it, so the other kind may stand
            // inside.
            const QChar close = quoting == AttributeQuoting::Braces ? QChar(u'}') : text.at(j);
            qsizetype k = j;
            attribute.value = readEnclosed(text, k, close);
            attribute.raw = text.mid(j, k - j);
            // Searched from behind the closing character, so semicolons inside the value do not
            // split it. Anything between that character and the next semicolon is skipped.
            const qsizetype semicolon = text.indexOf(u';', k);
            i = semicolon < 0 ? n : semicolon + 1;
        } else {
            const qsizetype semicolon = text.indexOf(u';', j);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            attribute.raw = text.mid(j, end - j);
            attribute.value = quoting == AttributeQuoting::Quotes ? attribute.raw.trimmed() : attribute.raw;
            i = end + 1;
        }
        attributes.append(attribute);
    }
    return attributes;
}

QString connectionAttribute(const QString &text, const QString &key, AttributeQuoting quoting)
{
    // The first match wins when a key is repeated. An absent key and an empty value both give
    // empty text.
    for (const ConnectionAttribute &attribute : readConnectionAttributes(text, quoting))
        if (attribute.key.compare(key, Qt::CaseInsensitive) == 0)
            return attribute.value;
    return QString();
}

} // namespace data
