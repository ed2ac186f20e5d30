#pragma once

#include <QString>
#include <QStringList>

namespace data {

/// The plainest read of a result over ODBC: SQLFetch, then SQLGetData(SQL_C_WCHAR) of every
/// column into one reused buffer, with no QString made. The yardstick for Query's speed.
/// @p binds are bound to the "?" placeholders as text; @p cells (optional) receives the number
/// of values read. Returns the number of rows; throws data::Failure with the driver's message.
qint64 plainOdbcScan(const QString &connectionText, const QString &sql, const QStringList &binds,
                     qint64 *cells = nullptr);

} // namespace data
