#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>
#include <memory>
#include <vector>

namespace data {

/// A column that a look-up shows after the thirteen goods columns (an order line's quantity,
/// say). It is found in the result by its source name, regardless of letter case.
struct ExtraGoodsColumn
{
    QString source;       ///< the result column's name
    QString caption;      ///< the list header's text
    bool number = false;  ///< sorted as a number; a value that is no number cannot be read
    /// Not a column of the result: the look-up's row step fills it (the changed look-up's
    /// price on the last printed label).
    bool computed = false;
    /// A price of the suite (a goods field of l_goodsunit's prices): shown as the price
    /// columns are, with two decimals.
    bool price = false;
};

/// The most columns a row can have: the thirteen and nineteen extra ones (the order's
/// quantity, the goods fields of install.ini, the changed look-up's prices). A row's
/// unreadable cells are the bits of one 32-bit word.
constexpr int maxGoodsColumns = 32;

/// One goods row while it is read: the cells as the list shows them, and which of them could
/// not be read (bit c for column c; such a cell's text is empty). The views stay valid until
/// the reader that filled them reads its next row.
struct GoodsCells
{
    /// @p columns empty cells, all readable.
    explicit GoodsCells(int columns = 0)
    {
        for (int c = 0; c < columns; ++c)
            texts.append(QStringView());
    }

    QVarLengthArray<QStringView, maxGoodsColumns> texts;
    quint32 unreadable = 0;
};

/// The rows of a look-up, compact: every row's cells lie one after the other in large blocks
/// of UTF-16 text, each preceded by its length, and a row is found through one small entry.
/// A row takes its text and about 36 bytes, where thirteen QStrings would take some 500 more.
/// Rows keep their place in the blocks when the list is sorted (only the entries move) and
/// when a cell is changed (the changed row is written anew at the end).
/// Not thread-safe; reading from several threads is safe while nothing changes it.
class GoodsRows
{
public:
    explicit GoodsRows(QVector<ExtraGoodsColumn> extra = {});
    GoodsRows(GoodsRows &&) noexcept;
    GoodsRows &operator=(GoodsRows &&) noexcept;
    ~GoodsRows();

    /// The thirteen goods columns and the extra ones.
    int columnCount() const { return m_columns; }
    const QVector<ExtraGoodsColumn> &extraColumns() const { return m_extra; }
    /// The header captions, the extra columns' after the thirteen.
    QStringList captions() const;
    /// True for the price columns and the extra columns that hold numbers.
    bool isNumberColumn(int column) const;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    /// Adds a row after the last one; @p cells must have columnCount() texts.
    void append(const GoodsCells &cells);
    /// Adds a row of plain texts (missing ones empty), every cell readable.
    void append(const QStringList &texts);

    /// The text of a cell, valid until the rows change; 0 <= row < size().
    QStringView view(qsizetype row, int column) const;
    QString text(qsizetype row, int column) const { return view(row, column).toString(); }
    /// The columns of @p row that could not be read (bit c for column c).
    quint32 unreadable(qsizetype row) const;
    /// The captions of those columns, each in Chinese quotes, joined by "、"; empty when the
    /// whole row was read.
    QString unreadableCaptions(qsizetype row) const;

    /// Replaces the text of one cell (a caption edited in place), keeping the row readable or
    /// not as it was.
    void setText(qsizetype row, int column, QStringView text);

    /// Puts the rows in the order @p order gives: row i becomes what row order[i] was.
    /// @p order must be a permutation of 0 … size() − 1.
    void reorder(const std::vector<int> &order);

    void clear();

    /// The bytes the rows hold: text blocks and entries, reserved space included.
    qsizetype bytesHeld() const;

private:
    struct Entry
    {
        quint32 block;
        quint32 offset;
    };
    struct Block
    {
        std::unique_ptr<char16_t[]> text;
        quint32 size = 0;
        quint32 capacity = 0;
    };

    char16_t *reserve(qsizetype units, Entry *entry);
    const char16_t *cellStart(qsizetype row, int column, qsizetype *length) const;
    void appendRecord(const QStringView *texts, int count, quint32 unreadable);

    QVector<ExtraGoodsColumn> m_extra;
    int m_columns;
    std::vector<Block> m_blocks;
    std::vector<Entry> m_entries;
};

} // namespace data
