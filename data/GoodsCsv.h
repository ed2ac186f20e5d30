#pragma once

#include "data/GoodsRow.h"

#include <QString>

namespace data {

/// The goods rows as CSV (RFC 4180) for the command line: fields holding a comma, a double
/// quote, a line break or leading or trailing blanks are enclosed in double quotes with every
/// quote doubled; every line ends in CRLF.

/// The column captions, as the list's header shows them.
QString goodsCsvHeader();
/// One row, all thirteen columns in list order.
QString goodsCsvLine(const GoodsRow &row);

} // namespace data
