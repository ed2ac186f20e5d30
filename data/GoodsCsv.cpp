#include "data/GoodsCsv.h"

#include "data/GoodsQueries.h"

#include <QElapsedTimer>
#include <QStringEncoder>

namespace data {

namespace {

QString csvField(const QString &value)
{
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))
                       || value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))
                       || value.startsWith(QLatin1Char('\t')) || value.endsWith(QLatin1Char('\t'));
    if (!quote)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

bool needsQuotes(QStringView value)
{
    for (const QChar c : value)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return !value.isEmpty()
        && (value.front() == u' ' || value.back() == u' ' || value.front() == u'\t' || value.back() == u'\t');
}

void appendUtf8(QByteArray &out, QStringEncoder &encoder, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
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

QString goodsCsvHeader()
{
    return goodsCsvHeader(goodsColumnCaptions());
}

void appendGoodsCsvLine(QByteArray &out, const GoodsCells &cells)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    for (qsizetype i = 0; i < cells.texts.size(); ++i) {
        if (i > 0)
            out += ',';
        const QStringView value = cells.texts[i];
        if (!needsQuotes(value)) {
            appendUtf8(out, encoder, value);
            continue;
        }
        out += '"';
        qsizetype from = 0;
        for (qsizetype quote; (quote = value.indexOf(u'"', from)) >= 0; from = quote + 1) {
            appendUtf8(out, encoder, value.mid(from, quote + 1 - from));
            out += '"';
        }
        appendUtf8(out, encoder, value.mid(from));
        out += '"';
    }
    out += "\r\n";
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
            line.resize(0);
            appendGoodsCsvLine(line, cells);
            std::fwrite(line.constData(), 1, size_t(line.size()), out);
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
