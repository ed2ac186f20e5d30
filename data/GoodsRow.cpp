/*
 * Turns the rows of a goods query into display cells and passes them on one by one, into a compact
 * store or as plain strings. The fetch functions bind and open the query first, because the reader
 * looks up its columns at construction; each loop turn then reads a row, asks kept() and moves the
 * query on. Within a row the texts and prices are filled first, byte columns are struck out next,
 * and the row step comes last. The cells are only views, so a caller that keeps a row must copy
 * it.
 */
#include "data/GoodsRow.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsQueries.h"
#include "data/Text.h"

#include <QCoreApplication>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace data {

// Position i must describe the same column here, in goodsDesignWidths() and in sourceNames.
// Messages trim the caption, so the four leading blanks of the first one do not appear in them.
QStringList goodsColumnCaptions()
{
    return {QStringLiteral("    货品编码"), QStringLiteral("货品全称"), QStringLiteral("货品简称"),
            QStringLiteral("规格"),         QStringLiteral("单位"),     QStringLiteral("销售价格"),
            QStringLiteral("品牌"),         QStringLiteral("条形码"),   QStringLiteral("一级批发价"),
            QStringLiteral("二级批发价"),   QStringLiteral("三级批发价"), QStringLiteral("四级批发价"),
            QStringLiteral("五级批发价")};
}

QVector<int> goodsDesignWidths()
{
    return {120, 120, 80, 100, 45, 138, 74, 92, 90, 90, 90, 90, 90};
}

bool isPriceColumn(int column)
{
    // GoodsRowReader::read() spells out the same columns when it sends them through price(), so
    // both lists must change together.
    return column == 5 || (column >= 8 && column <= 12);
}

namespace {

/// The price text of @p value in @p buffer, with "." as separator; returns its length.
qsizetype plainPriceText(double value, char (&buffer)[352])
{
    // Correctly rounded fixed point, locale-free. QLocale::toString would add group
    // separators and, in some locales, a typographic minus sign.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                      std::chars_format::fixed, 2);
    qsizetype n = 0;
    // The largest double has 309 digits before the point; with a sign, the point and two decimals
    // that makes 313 characters, which fit the 352.
    if (result.ec == std::errc()) {
        n = result.ptr - buffer;
    } else {
        const QByteArray text = QByteArray::number(value, 'f', 2);
        n = std::min<qsizetype>(text.size(), qsizetype(sizeof buffer));
        std::memcpy(buffer, text.constData(), size_t(n));
    }
    // -0.004 arrives here as "-0.00", five characters; moving the last four forward leaves "0.00".
    if (n == 5 && std::memcmp(buffer, "-0.00", 5) == 0) {
        // A negative value that rounds to nothing is no negative price.
        std::memmove(buffer, buffer + 1, 4);
        n = 4;
    }
    return n;
}

QString formatPrice(double value, const QString &point)
{
    char buffer[352];
    QString text = QString::fromLatin1(buffer, plainPriceText(value, buffer));
    // The text ends in a point and two decimals, so the separator is the third character from the
    // end: "12.50" becomes "12,50". It is replaced as a string because a locale's separator may be
    // longer than one character.
    if (point != QLatin1String(".") && text.size() >= 3)
        text.replace(text.size() - 3, 1, point);
    return text;
}

/// The number in @p text when it is plain ASCII decimal notation.
bool parseNumber(QStringView text, double *value)
{
    char buffer[64];
    const qsizetype n = text.size();
    // Empty texts and those of 64 characters or more are refused here; price() and number() then
    // decide what to do with them.
    if (n == 0 || n >= qsizetype(sizeof buffer))
        return false;
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        // The cast below keeps only the low byte, so without this test U+0135 would pass for the
        // digit "5" (0x35).
        if (c > 0x7f)
            return false;
        buffer[i] = char(c);
    }
    const std::from_chars_result result = std::from_chars(buffer, buffer + n, *value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12abc" and "12,5". It does accept "inf" and "nan", which is why the callers test for a
    // finite value.
    return result.ec == std::errc() && result.ptr == buffer + n;
}

} // namespace

QString priceText(double value)
{
    return formatPrice(value, QLocale().decimalPoint());
}

// Works on the digits alone: sign, whole part, decimals, then the output. "-007.5000" gives the
// whole part "007" and the decimals "50"; the zeros are stripped to "7", and the result is "-7.50"
// with length 5. A refusal with -1 makes price() take the way through a double.
qsizetype decimalPriceText(QStringView text, char16_t point, char16_t (&out)[decimalPriceRoom])
{
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    const bool negative = c != end && *c == u'-';
    if (negative)
        ++c;
    const char16_t *whole = c;
    while (c != end && isDigit(*c))
        ++c;
    const char16_t *const wholeEnd = c;
    // At least one digit must stand before the point, so an empty text, "-" and ".5" are refused.
    if (whole == wholeEnd)
        return -1;
    // Starting from zeros completes short texts: "7", "7." and "7.0" all end in "00".
    char16_t decimals[2] = {u'0', u'0'};
    if (c != end) {
        if (*c != u'.')
            return -1;
        ++c;
        for (int i = 0; c != end; ++c, ++i) {
            // From the third decimal on only "0" passes, since any other digit could require
            // rounding: "12.3400" is taken, "12.345" is not.
            if (!isDigit(*c) || (i >= 2 && *c != u'0'))
                return -1;
            if (i < 2)
                decimals[i] = *c;
        }
    }
    // The last digit is kept even when it is a zero, so "000" becomes "0" and not an empty whole
    // part.
    while (whole + 1 < wholeEnd && *whole == u'0')
        ++whole;
    // Up to 10^12 a double holds every two-decimal value to well within half a cent, so its
    // correctly rounded text is these digits.
    if (wholeEnd - whole > 12)
        return -1;
    const bool zero = *whole == u'0' && wholeEnd - whole == 1 && decimals[0] == u'0' && decimals[1] == u'0';
    qsizetype n = 0;
    if (negative && !zero)  // no "-0.00", as priceText() gives none
        out[n++] = u'-';
    for (const char16_t *d = whole; d != wholeEnd; ++d)
        out[n++] = *d;
    out[n++] = point;
    out[n++] = decimals[0];
    out[n++] = decimals[1];
    return n;
}

namespace {

// Values quoted in messages are cut to this many characters: a 1 MB name stays one line.
constexpr qsizetype quotedLength = 40;

QString cutForMessage(QStringView text)
{
    if (text.size() <= quotedLength)
        return text.toString();
    return text.left(quotedLength).toString() + u'…';
}

// Removes blanks and control characters up to 0x20 at both ends. Wider blanks such as U+00A0 and
// U+3000 stay. The result points into the same memory as the argument.
QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// The index is the list column. The constructor looks up each name once and stores where it stands
// in the result, so the query may return its columns in another order.
const char *const sourceNames[goodsColumnCount] = {"code",  "name",  "shortname", "specs",   "unit",
                                                   "sprice", "brand", "barcode",  "lprice1", "lprice2",
                                                   "lprice3", "lprice4", "lprice5"};

} // namespace

// The price texts of recent driver texts, per price column, so that a column's text stays in
// place while the row is read. Prices repeat a lot: most rows find theirs here.
struct GoodsRowReader::PriceCache
{
    static constexpr int slots = 64;
    // Texts of prices as the drivers give them ("12.5000") fit; longer ones are not kept.
    static constexpr int slotLength = 30;
    struct Slot
    {
        int rawLength = -1;  ///< -1: unused
        int textLength = 0;
        char16_t raw[slotLength];
        char16_t text[slotLength];
    };
    std::array<std::array<Slot, slots>, maxGoodsColumns> columns;
    // Price texts that do not fit a slot. There is one string per column, so a second long price
    // in the same row leaves the first one's view intact.
    std::array<QString, maxGoodsColumns> scratch;
};

QString unreadableCellText(const UnreadableCell &cell, const QString &caption)
{
    // The call with several arguments replaces all markers in one pass, so a "%1" inside a goods
    // name is not taken for a marker.
    return QCoreApplication::translate("GoodsRow", "Goods item \"%1 %2\": its %3 \"%4\" cannot be read; the item is listed "
                                                   "with it empty and cannot be printed.")
        .arg(cell.code, cell.name, caption.trimmed(), cell.value);
}

QString unreadableCellsMessage(const QVector<UnreadableCell> &cells, qint64 total, const QStringList &captions,
                               int listed)
{
    QStringList lines;
    lines << QCoreApplication::translate("GoodsRow", "%n value(s) of the look-up cannot be read:", nullptr, int(total));
    for (int i = 0; i < cells.size() && i < listed; ++i)
        lines << unreadableCellText(cells.at(i), captions.value(cells.at(i).column));
    // With 250 unreadable cells, 100 of them recorded and 20 to be listed, this gives 20, and the
    // last line speaks of 230 more.
    const qint64 shown = std::min<qint64>(std::min<qint64>(cells.size(), listed), total);
    if (total > shown)
        lines << QCoreApplication::translate("GoodsRow", "… and %n more.", nullptr, int(total - shown));
    return lines.join(u'\n');
}

GoodsRowReader::GoodsRowReader(const data::Query &query, const QVector<ExtraGoodsColumn> &extra,
                               std::function<bool(GoodsCells &)> step)
    : m_query(query),
      m_extra(extra),
      m_step(std::move(step)),
      m_point(QLocale().decimalPoint()),
      m_zero(formatPrice(0.0, m_point)),
      m_cache(std::make_unique<PriceCache>())
{
    // The column arrays have maxGoodsColumns places and the cell masks 32 bits, so a wider list
    // has to be stopped before the loops below index them.
    if (columnCount() > maxGoodsColumns)
        throw Failure(QCoreApplication::translate("GoodsRows", "A goods list has at most %1 columns, not %2.")
                          .arg(maxGoodsColumns)
                          .arg(columnCount()));
    for (int c = 0; c < goodsColumnCount; ++c)
        m_sources[size_t(c)] = query.column(QLatin1String(sourceNames[c]));
    // Computed columns get -1, which must not be used as an index into the row; the loops that use
    // m_sources leave these columns out.
    for (int i = 0; i < m_extra.size(); ++i)
        m_sources[size_t(goodsColumnCount + i)] = m_extra.at(i).computed ? -1 : query.column(m_extra.at(i).source);
    for (int c = 0; c < columnCount(); ++c)
        if (m_sources[size_t(c)] >= 0 && query.isBinary(m_sources[size_t(c)]))
            m_binary |= 1u << c;
    m_cells = GoodsCells(columnCount());
}

// Defined here because the unique_ptr can destroy a PriceCache only where that type is complete.
GoodsRowReader::~GoodsRowReader() = default;

void GoodsRowReader::markUnreadable(int column, int source)
{
    m_cells.texts[column] = QStringView();
    m_cells.unreadable |= 1u << column;
    ++m_unreadableCount;
    // Beyond 100 cells only the counter goes on, so a result full of bad values does not fill the
    // memory.
    if (m_unreadable.size() >= 100)
        return;
    UnreadableCell cell;
    // Code and name come from the query's row, not from m_cells, so they are available whichever
    // cell failed.
    cell.code = cutForMessage(trimmedView(m_texts[m_sources[0]]));
    cell.name = cutForMessage(trimmedView(m_texts[m_sources[1]]));
    cell.column = column;
    cell.value = cutForMessage(m_texts[source]);
    m_unreadable.append(cell);
}

QStringView GoodsRowReader::price(int column, int source)
{
    // The view needs text that outlives this call, so the zero price is a member formatted once.
    if (m_nulls[source])
        return m_zero;
    const QStringView raw = m_texts[source];
    auto &slots = m_cache->columns[size_t(column)];
    // A price text is short: a few multiplications spread it over the slots, where qHash's
    // set-up would cost more than the text.
    quint32 hash = 2166136261u;
    for (const QChar c : raw)
        hash = (hash ^ c.unicode()) * 16777619u;
    // Folding the high bits into the low ones lets them count too, as the remainder by 64 keeps
    // only six bits.
    PriceCache::Slot &slot = slots[(hash ^ (hash >> 15)) % PriceCache::slots];
    // The full text is compared, so two prices that share a slot only displace each other. Stored
    // lengths are at most 30 or the unused -1, so a longer text fails the length test before
    // memcmp could read past the slot.
    if (slot.rawLength == raw.size() && std::memcmp(raw.utf16(), slot.raw, size_t(raw.size()) * sizeof(char16_t)) == 0)
        return QStringView(slot.text, slot.textLength);
    // The slot keeps the driver's text and its price text, without an allocation: most prices
    // of a large result are read once or twice.
    const bool fitsSlot = m_point.size() == 1 && raw.size() <= PriceCache::slotLength;
    const auto kept = [&](qsizetype n) {
        std::memcpy(slot.raw, raw.utf16(), size_t(raw.size()) * sizeof(char16_t));
        slot.rawLength = int(raw.size());
        slot.textLength = int(n);
        return QStringView(slot.text, slot.textLength);
    };
    // Most drivers give prices in plain decimal notation, which needs no double.
    if (fitsSlot) {
        char16_t text[decimalPriceRoom];
        const qsizetype n = decimalPriceText(raw, m_point.at(0).unicode(), text);
        if (n >= 0) {
            std::memcpy(slot.text, text, size_t(n) * sizeof(char16_t));
            return kept(n);
        }
    }
    double value = 0.0;
    // Reached by texts such as "12.345", "1.5e1" or " 12.5 ". The last one fails because of its
    // blanks and is tried again trimmed.
    bool ok = parseNumber(raw, &value);
    if (!ok) {
        const QStringView blank = trimmedView(raw);
        if (blank.isEmpty()) {
            value = 0.0;
            ok = true;
        } else {
            value = blank.toString().toDouble(&ok);
        }
    }
    // The slot has not been touched yet, so it keeps its former price, and the same bad text is
    // marked again wherever it recurs.
    if (!ok || !std::isfinite(value)) {
        markUnreadable(column, source);
        return QStringView();
    }
    char buffer[352];
    const qsizetype n = plainPriceText(value, buffer);
    // A price such as 1e30 has 31 digits before the point and goes to the column's scratch string;
    // the slot stays as it was.
    if (!fitsSlot || n > PriceCache::slotLength) {
        QString &text = m_cache->scratch[size_t(column)];
        text = formatPrice(value, m_point);
        return text;
    }
    const char16_t point = m_point.at(0).unicode();
    for (qsizetype i = 0; i < n; ++i)
        slot.text[i] = buffer[i] == '.' ? point : char16_t(uchar(buffer[i]));
    return kept(n);
}

// Only checks that the text is a number and returns it trimmed, in the driver's own notation: "3"
// stays "3". Unlike in price(), an empty text stays empty and does not become a zero.
QStringView GoodsRowReader::number(int column, int source)
{
    const QStringView text = trimmedView(m_texts[source]);
    if (text.isEmpty())
        return text;
    double value = 0.0;
    bool ok = parseNumber(text, &value);
    if (!ok)
        value = text.toString().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        markUnreadable(column, source);
        return QStringView();
    }
    return text;
}

const GoodsCells &GoodsRowReader::read()
{
    m_cells.unreadable = 0;
    // The row pointers are fetched anew for every row, and price(), number() and markUnreadable()
    // rely on them.
    m_texts = m_query.rowTexts();
    m_nulls = m_query.rowNulls();
    if (!m_texts || !m_nulls)
        throw Failure(QCoreApplication::translate("Database", "The query has no current row."));
    QStringView *texts = m_cells.texts.data();
    const auto source = [this](int c) { return m_sources[size_t(c)]; };
    texts[0] = m_texts[source(0)];
    for (const int c : {1, 2, 3, 4, 6, 7})
        texts[c] = trimmedView(m_texts[source(c)]);
    for (const int c : {5, 8, 9, 10, 11, 12})
        texts[c] = price(c, source(c));
    for (int i = 0; i < m_extra.size(); ++i) {
        const int c = goodsColumnCount + i;
        // Computed cells start empty, so no view from the previous row is left for the step to
        // find. The price flag is tested before the number flag, so a column with both is shown
        // with two decimals.
        if (m_extra.at(i).computed)
            texts[c] = QStringView();
        else if (m_extra.at(i).price)
            texts[c] = price(c, source(c));
        else
            texts[c] = m_extra.at(i).number ? number(c, source(c)) : trimmedView(m_texts[source(c)]);
    }
    // Bytes are no text: the driver's hex digits would print as a barcode or a name.
    if (m_binary)
        for (int c = 0; c < columnCount(); ++c)
            if ((m_binary >> c) & 1 && !m_nulls[source(c)] && !((m_cells.unreadable >> c) & 1))
                markUnreadable(c, source(c));
    // The step sees the finished cells. Unreadable cells of a row it leaves out have already been
    // counted.
    m_kept = !m_step || m_step(m_cells);
    return m_cells;
}

GoodsRow GoodsRowReader::readRow()
{
    const GoodsCells &cells = read();
    GoodsRow row;
    // Extra columns are read, and the step can use them, but they are not copied into the row. The
    // caller still has to ask kept().
    for (int c = 0; c < goodsColumnCount; ++c)
        row[size_t(c)] = cells.texts[c].toString();
    return row;
}

namespace {

void runGoods(Query &query, const GoodsQuery &goods)
{
    query.setSql(goods.sql);
    // The values must be added in the order of the "?" marks.
    for (const QString &value : goods.binds)
        query.addBindValue(value);
    query.open();
}

} // namespace

void forEachGoods(Connection &connection, const GoodsQuery &goods, const std::function<void(const GoodsCells &)> &row,
                  QVector<UnreadableCell> *unreadable, qint64 *unreadableCount)
{
    Query query(&connection);
    runGoods(query, goods);
    // The reader is built after the query is opened, since it needs the result's columns.
    GoodsRowReader reader(query, goods.extraColumns, goods.rowStep);
    for (; !query.atEnd(); query.next()) {
        const GoodsCells &cells = reader.read();
        if (reader.kept())
            row(cells);
    }
    // Filled only after the last row, so an exception on the way leaves the caller's variables
    // unchanged.
    if (unreadable)
        *unreadable = reader.unreadable();
    if (unreadableCount)
        *unreadableCount = reader.unreadableCount();
}

GoodsRows fetchGoodsRows(Connection &connection, const GoodsQuery &goods, QVector<UnreadableCell> *unreadable,
                         qint64 *unreadableCount)
{
    // The store gets the same extra columns as the reader, so the cells of each row match its
    // column count.
    GoodsRows rows(goods.extraColumns);
    forEachGoods(
        connection, goods, [&rows](const GoodsCells &cells) { rows.append(cells); }, unreadable, unreadableCount);
    return rows;
}

std::vector<GoodsRow> fetchGoods(Connection &connection, const GoodsQuery &goods)
{
    Query query(&connection);
    runGoods(query, goods);
    std::vector<GoodsRow> rows;
    GoodsRowReader reader(query, goods.extraColumns, goods.rowStep);
    for (; !query.atEnd(); query.next()) {
        GoodsRow row = reader.readRow();
        if (reader.kept())
            rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace data
