#pragma once

#include <QString>
#include <QVector>

namespace data {

/// How the ODBC driver behind a driver name reads its connection text. The driver manager
/// reads braces with "}}" correctly, but the drivers read the text again themselves, so brace
/// quoting alone is no safe form:
/// - FreeTds: a braced value ends at its first '}' ("}}" is not undone); ';' inside braces is
///   safe. It obeys Port=, Address= and DUMPFILE=, so no value may end early.
/// - Sqlite: splits at every ';', braces or not, and keeps braces as part of the value; the
///   first attribute of a name counts, and LoadExt= loads a library.
/// - PostgreSql: reads braces as the driver manager does, "}}" standing for '}'.
/// - Strictest: any other driver; a value may hold none of the characters that any of the
///   others cannot carry.
enum class DriverGrammar { FreeTds, Sqlite, PostgreSql, Strictest };

/// The grammar of the driver registered under @p driver (install.ini's odbc_driver), known by
/// the library that the driver manager's registry names for it, or by the name itself when it
/// is a library path. A driver that is not registered, or whose library is not known, reads
/// with the Strictest rule.
DriverGrammar driverGrammar(const QString &driver);
/// The library of the driver @p driver: the name itself when it is a library path, else what
/// the driver manager's registry names for it; empty when it is not registered.
QString driverLibrary(const QString &driver);
/// The grammar of the driver library @p library (a file name or path).
DriverGrammar grammarOfLibrary(const QString &library);

/// The characters of @p value that a driver of @p grammar cannot carry, each once, in the
/// order they first stand; empty when the value can be carried whole.
QString uncarriableCharacters(DriverGrammar grammar, const QString &value);

/// The characters of @p characters as a message shows them: quoted, control characters as
/// U+XXXX.
QString shownCharacters(const QString &characters);

/// @p value written for @p grammar: braced where the driver reads braces and the value needs
/// them, otherwise unchanged. Only for values in which uncarriableCharacters() finds nothing.
QString attributeValue(DriverGrammar grammar, const QString &value);

/// One value of a connection text: its attribute, the field the clerk knows it by ("用户名",
/// "密码", "帐套名称", a system.ini key) and the text.
struct ConnectionValue
{
    QString attribute;
    QString field;
    QString value;
    /// An account-set name inside a database name: checked with uncarriableAccountSetCharacters().
    bool accountSet = false;
};

/// The characters of the account-set name @p name that a driver of @p grammar cannot carry in a
/// database name: those of uncarriableCharacters() and, for the SQLite driver, whose database
/// is a file path, '/': a name from the system database must not lead out of the folder that
/// the installation's prefix names.
QString uncarriableAccountSetCharacters(DriverGrammar grammar, const QString &name);

/// A database name made of parts that come from different places (the account database
/// prefix from system.ini, the account-set name from the system database), each checked
/// under its own field. The parts' attribute is not used.
using DatabaseName = QVector<ConnectionValue>;

/// The connection text of the suite's server: "Driver={driver};Server=...;Database=...;Uid=...;
/// Pwd=...;" followed by the installation's extra attributes, under the rule of the driver's
/// grammar. Only the installation (driver name, extra attributes) names attributes: no value
/// can add, end or change one. The values are taken as they stand (not trimmed).
/// Throws a refusal naming the field (服务器地址, the parts of @p database, 用户名, 密码) and
/// the characters, for the first value that the driver cannot carry, before anything connects.
QString suiteConnectionText(const QString &driver, const QString &server, const DatabaseName &database,
                            const QString &user, const QString &password, const QString &extraAttributes);
/// The same for FreeTDS with the server named by the section @p section of its configuration
/// file ("Servername=section"), where host, port and encryption stand; @p server is checked as
/// above, as the text the clerk typed.
QString suiteSectionConnectionText(const QString &driver, const QString &server, const QString &section,
                                   const DatabaseName &database, const QString &user, const QString &password,
                                   const QString &extraAttributes);
/// The same with a database name of one part, field "数据库名称".
QString suiteConnectionText(const QString &driver, const QString &server, const QString &database,
                            const QString &user, const QString &password, const QString &extraAttributes);

/// The system database name, the system.ini key sysdb, as a database name part.
DatabaseName systemDatabaseName(const QString &sysdb);
/// The account database name: the prefix (system.ini key dbleft) followed by the account-set
/// name ("帐套名称").
DatabaseName accountDatabaseName(const QString &dbleft, const QString &accountSet);

/// The template store's connection text for the file barcode.mdb in @p dirWithSeparator, which
/// ends in the path separator.
QString templateStoreConnectionText(const QString &dirWithSeparator);

} // namespace data
