/*
 * Turns goods rows into CSV text along two routes: one builds a QString line from a list of
 * fields, the other encodes cells straight into a UTF-8 byte buffer for bulk output. Both take
 * their quoting decision from the same test, so a value is enclosed alike on either route. The
 * streaming writer sends the header first, then lets the query call it back for each row, reusing
 * a single buffer throughout.
 */
#include "data/GoodsCsv.h"

#include "data/GoodsQueries.h"

#include <QElapsedTimer>

namespace data {

namespace {

bool needsQuotes(QStringView value)
{
    for (const QChar c : value)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    // The emptiness test has to come first, because front() and back() may not be called on an
    // empty view.
    return !value.isEmpty()
        && (value.front() == u' ' || value.back() == u' ' || value.front() == u'\t' || value.back() == u'\t');
}

QString csvField(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    // Quotes are doubled before the enclosing pair is added, so the outer two stay single: 5" pipe
    // becomes "5"" pipe".
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

/// Writes @p text as UTF-8 at @p out, every '"' doubled when @p quoted; returns the end.
/// @p out has room for three bytes per UTF-16 unit.
char *putUtf8(char *out, QStringView text, bool quoted)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char32_t c = *p++;
        if (c < 0x80) {
            if (quoted && c == u'"')
                *out++ = '"';
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (c >= 0xd800 && c < 0xdc00 && p < end && *p >= 0xdc00 && *p < 0xe000) {
            // Each half of a surrogate pair carries ten bits: D83D DE00 gives 10000 + F400 + 200 =
            // 1F600 in hex. The increment consumes the second half, so the loop does not meet it
            // again as a lone surrogate.
            const char32_t u = 0x10000 + ((c - 0xd800) << 10) + (char32_t(*p++) - 0xdc00);
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            // A lone surrogate becomes U+FFFD, as Qt's own encoder writes it.
            const char32_t u = c >= 0xd800 && c < 0xe000 ? 0xfffd : c;
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        }
    }
    return out;
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += csvField(fields.at(i));
    }
    return line + QLatin1String("\r\n");
}

} // namespace

QString goodsCsvHeader(const QStringList &captions)
{
    return csvLine(captions);
}

void appendGoodsCsvLine(QByteArray &out, const GoodsCells &cells)
{
    // Worst case, reserved once so that the loop needs no bounds checks: 2 bytes for CRLF, and for
    // each field 3 per UTF-16 unit plus 3 for a comma and two quotes.
    qsizetype room = 2;
    for (const QStringView value : cells.texts)
        room += 3 * value.size() + 3;
    const qsizetype at = out.size();
    out.resize(at + room);
    // Taken after the resize, which may move the buffer.
    char *const start = out.data();
    char *p = start + at;
    for (qsizetype i = 0; i < cells.texts.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        const QStringView value = cells.texts[i];
        const bool quoted = needsQuotes(value);
        if (quoted)
            *p++ = '"';
        p = putUtf8(p, value, quoted);
        if (quoted)
            *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    // Cuts off the unused reserve. The length counts from the start of the buffer, so whatever
    // stood in it before this row is kept.
    out.resize(p - start);
}

void writeGoodsCsv(Connection &connection, const GoodsQuery &goods, std::FILE *out,
                   QVector<UnreadableCell> *unreadable, qint64 *unreadableCount)
{
    GoodsRows layout(goods.extraColumns);
    QByteArray line = goodsCsvHeader(layout.captions()).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), out);
    // What has been read reaches the reader of the output within a few tens of milliseconds,
    // without a system call for every row.
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    qint64 rows = 0;
    forEachGoods(
        connection, goods,
        [&](const GoodsCells &cells) {
            // The row is appended to the buffer, so without this every earlier row would be
            // written again.
            line.resize(0);
            appendGoodsCsvLine(line, cells);
            std::fwrite(line.constData(), 1, size_t(line.size()), out);
            // The clock is read only at rows 64, 128, 192 and so on, which keeps its cost off the
            // other rows.
            if (++rows == 1 || ((rows & 63) == 0 && sinceFlush.elapsed() >= 20)) {
                std::fflush(out);
                sinceFlush.restart();
            }
        },
        unreadable, unreadableCount);
    std::fflush(out);
}

QString goodsCsvLine(const GoodsRow &row)
{
    QStringList fields;
    fields.reserve(goodsColumnCount);
    for (const QString &value : row)
        fields << value;
    return csvLine(fields);
}

} // namespace data
