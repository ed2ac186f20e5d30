#pragma once

#include "data/GoodsQueries.h"

#include <QString>

namespace bench {

/// A database to read the look-up from.
struct LookupSource
{
    QString title;
    QString connectionText;
    bool streaming = false;  ///< the driver hands rows over while the server still sends
};

/// Measures one look-up on @p source, @p runs times each, and prints the figures:
/// - the plain ODBC read of the same SQL (SQLFetch and SQLGetData into one buffer);
/// - the command line's look-up (every row written as CSV, to /dev/null), with the time to the
///   first row written;
/// - the window's look-up (the list filled to the last row), with the time to the first rows
///   painted and the bytes the list's rows hold per row;
/// each with the median time, the ratio to the plain read's median and the peak resident
/// memory above what the process held before. Needs a QApplication. Asserts nothing.
void measureLookup(const LookupSource &source, const data::GoodsQuery &query, int runs = 5);

/// The resident memory of this process in MB (/proc/self/status "VmRSS").
double residentMegabytes();

} // namespace bench
