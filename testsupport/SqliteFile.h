#pragma once

#include <QString>

namespace testsupport {

/// Runs @p sql (one or more statements) on the SQLite file at @p path, creating the file when
/// it is missing. @return empty text on success, otherwise SQLite's message.
QString sqliteExec(const QString &path, const QString &sql);

/// The tables of an account set in the suite's schema, without rows: l_goods, l_goodsunit,
/// l_brand, p_order, p_ORDERDETAIL, s_order, s_ORDERDETAIL.
QString accountSetSchema();

} // namespace testsupport
