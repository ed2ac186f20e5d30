#pragma once

#include "data/GoodsRow.h"

#include <QString>
#include <cstdio>

namespace data {

/// The goods rows as CSV (RFC 4180) for the command line: fields holding a comma, a double
/// quote, a line break or leading or trailing blanks are enclosed in double quotes with every
/// quote doubled; every line ends in CRLF.

struct GoodsQuery;
class Connection;

/// The header line of @p captions, as the list's header shows them.
QString goodsCsvHeader(const QStringList &captions);
/// One row, all thirteen columns in list order.
QString goodsCsvLine(const GoodsRow &row);
/// One row as it is read, every column, appended to @p out in UTF-8.
void appendGoodsCsvLine(QByteArray &out, const GoodsCells &cells);

/// Runs @p goods on @p connection and writes the header and every row to @p out as each row
/// is read, in constant memory; the output is flushed after the first row and then every few
/// tens of milliseconds. The cells that could not be read are left empty and reported through
/// @p unreadable and @p unreadableCount (optional). Throws data::Failure as the query does;
/// the rows written before stay written.
void writeGoodsCsv(Connection &connection, const GoodsQuery &goods, std::FILE *out,
                   QVector<UnreadableCell> *unreadable = nullptr, qint64 *unreadableCount = nullptr);

} // namespace data
