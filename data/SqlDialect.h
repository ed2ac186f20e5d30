#pragma once

#include <QString>

namespace data {

/// What differs between the database servers that hold the shared template store, SQL Server
/// 2012 to 2022 and PostgreSQL 13 and later: one entry each, so that every statement of the
/// store is written once, with the pieces below filled in. Everything else the store says is
/// standard SQL that both take (CAST(? AS INT) for a number bound as text, INFORMATION_SCHEMA).
struct SqlDialect
{
    QString name;           ///< "SQL Server", "PostgreSQL": for messages
    QString text;           ///< a short Unicode text column: "nvarchar(%1)", "varchar(%1)"
    QString longText;       ///< a template's text: "nvarchar(max)", "text"
    QString timestamp;      ///< a UTC time: "datetime2", "timestamp"
    QString identity;       ///< an identity primary key column's type and constraint
    QString now;            ///< the server's clock in UTC
    /// Counts the tables of the current schema named by the one bound value (lower case).
    QString tableExists;
    /// Whether the login may insert into the table named by the bound value: one row, 1 or 0.
    QString mayInsert;
    /// SELECT with at most %1 rows: %2 is what follows SELECT.
    QString top;
    /// A quoted identifier: %1 the name (which holds no quote character).
    QString quoted;
    /// An insert of one row that does nothing when a row with the same key exists: %1 the
    /// table, %2 the columns, %3 the placeholders, %4 the key column (its value bound once
    /// more after the others where the dialect needs it, see keyBoundTwice).
    QString insertIfAbsent;
    bool keyBoundTwice = false;

    QString textOf(int length) const { return text.arg(length); }
    QString topOf(int rows, const QString &rest) const { return top.arg(rows).arg(rest); }
    QString quote(const QString &identifier) const { return quoted.arg(identifier); }
    QString insertIfAbsentOf(const QString &table, const QString &columns, const QString &placeholders,
                             const QString &key) const
    {
        return insertIfAbsent.arg(table, columns, placeholders, key);
    }
};

const SqlDialect &sqlServerDialect();
const SqlDialect &postgreSqlDialect();
/// The dialect of the server behind the ODBC driver @p odbcDriver: PostgreSQL for psqlODBC,
/// SQL Server for every other driver (FreeTDS, Microsoft's).
const SqlDialect &dialectOfDriver(const QString &odbcDriver);

} // namespace data
