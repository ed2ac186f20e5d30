#pragma once

// Small helpers shared by the ODBC parts of the data layer. Only the data layer includes this.

#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace data::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 SQLWCHAR");

inline SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(text.utf16())));
}

inline bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

/// The message texts of every diagnostic record of @p handle, one a line, as the driver gives
/// them (line breaks at their ends dropped); @p fallback when there are none.
QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString &fallback);

/// Throws data::Failure with the diagnostics of @p handle, the password of @p connectionText
/// masked.
[[noreturn]] void fail(SQLSMALLINT handleType, SQLHANDLE handle, const QString &connectionText,
                       const QString &fallback);

} // namespace data::odbc
