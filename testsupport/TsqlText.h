#pragma once

#include <QString>

namespace testsupport {

/// An error as SQL Server reports it: its number, severity and text.
struct TsqlError
{
    quint32 number = 0;
    quint8 severity = 0;
    QString text;
};

/// The scripted server's reading of a T-SQL statement: the same statement in the SQLite
/// dialect the server runs it in, or SQL Server's own refusal.
///
/// What SQL Server takes and SQLite does not is rewritten: N'…' strings, [bracketed] names,
/// dbo. prefixes, TOP (n) (a LIMIT at the end of its SELECT), IDENTITY columns,
/// SCOPE_IDENTITY(), SYSUTCDATETIME() and GETUTCDATE(), BEGIN TRAN / COMMIT / ROLLBACK with
/// their TRAN and TRANSACTION words, OUTPUT inserted.… (RETURNING), (max) lengths,
/// ISNULL, table hints (WITH (UPDLOCK, HOLDLOCK)) and INFORMATION_SCHEMA.TABLES.
/// What SQLite takes and SQL Server does not fails as SQL Server fails it, with error 102
/// ("Incorrect syntax near 'LIMIT'."): LIMIT, '||', AUTOINCREMENT, INSERT OR …, ON CONFLICT,
/// REPLACE INTO, RETURNING; SQLite's own functions fail with error 195.
struct TsqlStatement
{
    QString sqlite;      ///< empty when refused
    TsqlError refusal;   ///< number 0 when taken
    bool createsTable = false;
    QString verb;    ///< the statement's first word in upper case: SELECT, INSERT, CREATE...
    QString object;  ///< the table an INSERT, UPDATE, DELETE or CREATE TABLE names
};

/// Reads @p tsql, whose parameters are @P1, @P2… (they become ?1, ?2…).
TsqlStatement sqliteOfTsql(const QString &tsql);

} // namespace testsupport
