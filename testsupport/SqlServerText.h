#pragma once

#include <QString>

struct sqlite3;

namespace testsupport {

/// Text as SQL Server compares it under Chinese_PRC_CI_AS, for the scripted server's SQLite:
/// letter case, width (every full-width and half-width form, U+3000 as a blank) and kana
/// (hiragana and katakana, half-width katakana with their voiced marks) ignored, trailing
/// blanks ignored by '=' but not by LIKE,
/// whose patterns are '%', '_', '[abc]', '[a-c]', '[^a]' and an ESCAPE character.

/// Registers on @p db the collation "chinese_prc_ci_as" and LIKE as SQL Server reads it.
void installSqlServerText(sqlite3 *db);

/// @p script with "collate chinese_prc_ci_as" after every char, varchar, nchar and nvarchar
/// column it declares, so that '=' on those columns compares as SQL Server does.
QString withSqlServerCollation(const QString &script);

/// Makes the varchar and char(n) columns of every table of @p db keep their values as SQL
/// Server stores them: converted to GBK (a character GBK lacks is stored as '?'), char(n)
/// padded with blanks to n bytes. Rows already there are converted once; later inserts and
/// updates are converted by triggers. nvarchar and nchar columns keep their text whole.
void keepAsSqlServerStores(sqlite3 *db);

/// @p value as a varchar (@p charLength 0) or char(@p charLength) column of SQL Server holds it.
QString storedAsSqlServer(const QString &value, int charLength);

/// Whether @p value matches the LIKE pattern @p pattern as SQL Server reads it; @p escape is
/// the ESCAPE character, or null.
bool sqlServerLike(const QString &value, const QString &pattern, QChar escape = QChar());

} // namespace testsupport
