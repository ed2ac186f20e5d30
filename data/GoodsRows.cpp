/*
 * Stores goods rows as packed records in large text blocks and finds each one through an entry of
 * block number and offset. A record is a two-unit mask of unreadable cells, then each cell's
 * length and text. Both append() forms and setText() write through appendRecord(), which gets its
 * space from reserve(); view() walks the record from its start. Sorting and editing change entries
 * only, so text once written stays where it is until clear() or the end of the store.
 */
#include "data/GoodsRows.h"

#include "data/Failure.h"
#include "data/GoodsRow.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace data {

namespace {

// 2 MB of text per block: large enough that a block holds thousands of rows, small enough
// that the unused end of the last one does not count.
constexpr quint32 blockUnits = 1u << 20;

// A cell's length takes one unit below 0x8000 and two from there on (the high bit of the
// first unit marks the long form).
constexpr char16_t longLength = 0x8000;

// A text of 40 units needs one length unit, one of 40000 needs two. appendRecord() must choose the
// form by the same limit, or the space it reserves would not match what it writes.
qsizetype lengthUnits(qsizetype length)
{
    return length < longLength ? 1 : 2;
}

} // namespace

// The count is taken from m_extra, not from the parameter, which has been moved from by then; this
// relies on m_extra being declared before m_columns.
GoodsRows::GoodsRows(QVector<ExtraGoodsColumn> extra)
    : m_extra(std::move(extra)), m_columns(goodsColumnCount + int(m_extra.size()))
{
    if (m_columns > maxGoodsColumns)
        throw Failure(QCoreApplication::translate("GoodsRows", "A goods list has at most %1 columns, not %2.")
                          .arg(maxGoodsColumns)
                          .arg(m_columns));
}

GoodsRows::GoodsRows(GoodsRows &&) noexcept = default;
GoodsRows &GoodsRows::operator=(GoodsRows &&) noexcept = default;
GoodsRows::~GoodsRows() = default;

QStringList GoodsRows::captions() const
{
    QStringList result = goodsColumnCaptions();
    for (const ExtraGoodsColumn &column : m_extra)
        result << column.caption;
    return result;
}

bool GoodsRows::isNumberColumn(int column) const
{
    if (column < goodsColumnCount)
        return isPriceColumn(column);
    const int extra = column - goodsColumnCount;
    return extra < m_extra.size() && m_extra.at(extra).number;
}

char16_t *GoodsRows::reserve(qsizetype units, Entry *entry)
{
    // This limit keeps block sizes within 32 bits and the upper part of a cell's length below the
    // bit that marks the long form. It is tested before anything changes.
    if (units > qsizetype(0x7fffffff))
        throw Failure(QCoreApplication::translate("GoodsRows", "A goods row is too long to be listed."));
    // A row is not split: if the rest of the last block is too small, it stays unused and a new
    // block begins. A row longer than blockUnits gets a block of its own size.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < quint32(units)) {
        Block block;
        block.capacity = std::max(blockUnits, quint32(units));
        block.text.reset(new char16_t[block.capacity]);
        m_blocks.push_back(std::move(block));
    }
    Block &last = m_blocks.back();
    entry->block = quint32(m_blocks.size() - 1);
    entry->offset = last.size;
    char16_t *start = last.text.get() + last.size;
    last.size += quint32(units);
    return start;
}

void GoodsRows::appendRecord(const QStringView *texts, int count, quint32 unreadable)
{
    // Two units for the mask, then length and text of each column. Thirteen empty cells take 2 +
    // 13 = 15 units.
    qsizetype units = 2;
    for (int c = 0; c < m_columns; ++c) {
        const qsizetype length = c < count ? texts[c].size() : 0;
        units += lengthUnits(length) + length;
    }
    Entry entry{};
    char16_t *out = reserve(units, &entry);
    *out++ = char16_t(unreadable & 0xffff);
    *out++ = char16_t(unreadable >> 16);
    for (int c = 0; c < m_columns; ++c) {
        const qsizetype length = c < count ? texts[c].size() : 0;
        // A length of 0x12345 is written as 0x8001 and 0x2345; cellStart() puts the two together
        // again.
        if (length < longLength) {
            *out++ = char16_t(length);
        } else {
            *out++ = char16_t(longLength | (length >> 16));
            *out++ = char16_t(length & 0xffff);
        }
        // An empty view may have no memory behind it, so nothing is copied from it.
        if (length > 0) {
            std::memcpy(out, texts[c].utf16(), size_t(length) * sizeof(char16_t));
            out += length;
        }
    }
    // The entry is added last, so a failure in reserve() leaves the list without a half-written
    // row.
    m_entries.push_back(entry);
}

void GoodsRows::append(const GoodsCells &cells)
{
    appendRecord(cells.texts.constData(), int(cells.texts.size()), cells.unreadable);
}

void GoodsRows::append(const QStringList &texts)
{
    QVarLengthArray<QStringView, maxGoodsColumns> views;
    // Surplus texts are ignored; appendRecord() fills missing ones with empty cells.
    for (int c = 0; c < m_columns && c < texts.size(); ++c)
        views.append(texts.at(c));
    appendRecord(views.constData(), int(views.size()), 0);
}

// Adds up lengths from the first cell on, so later columns take more steps. It checks no bounds:
// the caller must pass a valid row and column, or the walk runs past the record.
const char16_t *GoodsRows::cellStart(qsizetype row, int column, qsizetype *length) const
{
    const Entry entry = m_entries[size_t(row)];
    const char16_t *at = m_blocks[entry.block].text.get() + entry.offset + 2;
    for (int c = 0;; ++c) {
        qsizetype n = *at++;
        if (n & longLength)
            n = ((n & ~qsizetype(longLength)) << 16) | *at++;
        if (c == column) {
            *length = n;
            return at;
        }
        at += n;
    }
}

QStringView GoodsRows::view(qsizetype row, int column) const
{
    // Positions outside the list give an empty view, so callers may ask without checking first.
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return QStringView();
    qsizetype length = 0;
    const char16_t *start = cellStart(row, column, &length);
    return QStringView(start, length);
}

quint32 GoodsRows::unreadable(qsizetype row) const
{
    if (row < 0 || row >= size())
        return 0;
    const Entry entry = m_entries[size_t(row)];
    const char16_t *at = m_blocks[entry.block].text.get() + entry.offset;
    return quint32(at[0]) | (quint32(at[1]) << 16);
}

QString GoodsRows::unreadableCaptions(qsizetype row) const
{
    const quint32 bad = unreadable(row);
    if (bad == 0)
        return QString();
    const QStringList all = captions();
    QStringList named;
    for (int c = 0; c < m_columns; ++c)
        if (bad & (1u << c))
            named << u'“' + all.at(c).trimmed() + u'”';
    return named.join(u'、');
}

void GoodsRows::setText(qsizetype row, int column, QStringView text)
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return;
    // The new text may be longer: the row is written anew at the end, and its old place stays
    // unused. Edits are typed by hand, so few.
    QVarLengthArray<QString, maxGoodsColumns> texts;
    for (int c = 0; c < m_columns; ++c)
        texts.append(c == column ? text.toString() : view(row, c).toString());
    QVarLengthArray<QStringView, maxGoodsColumns> views;
    for (const QString &t : texts)
        views.append(t);
    // The mask is carried over unchanged, so a cell that could not be read stays marked even after
    // new text is typed into it.
    const quint32 bad = unreadable(row);
    appendRecord(views.constData(), int(views.size()), bad);
    // The new record was added as the last row; its entry takes over the edited row's place and
    // the extra one is dropped, so count and order stay the same.
    m_entries[size_t(row)] = m_entries.back();
    m_entries.pop_back();
}

void GoodsRows::reorder(const std::vector<int> &order)
{
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    // With the order 2, 0, 1 the former row 2 comes first. The indices are used unchecked.
    for (const int from : order)
        sorted.push_back(m_entries[size_t(from)]);
    m_entries = std::move(sorted);
}

void GoodsRows::clear()
{
    // The columns stay defined, so new rows can be added afterwards.
    m_blocks.clear();
    m_entries.clear();
    m_entries.shrink_to_fit();
}

qsizetype GoodsRows::bytesHeld() const
{
    // Counts capacity, not use: a single short row already holds a full block of 2 MB.
    qsizetype bytes = qsizetype(m_entries.capacity() * sizeof(Entry) + m_blocks.capacity() * sizeof(Block));
    for (const Block &block : m_blocks)
        bytes += qsizetype(block.capacity) * qsizetype(sizeof(char16_t));
    return bytes;
}

} // namespace data
