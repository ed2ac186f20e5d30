#include "data/ConnectionText.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <odbcinst.h>

namespace data {

QString driverLibrary(const QString &driver)
{
    if (driver.contains(u'/'))
        return driver;
    char library[4096] = {};
    const QByteArray section = driver.toUtf8();
    const int length = SQLGetPrivateProfileString(section.constData(), "Driver", "", library, int(sizeof library),
                                                  "ODBCINST.INI");
    return length > 0 ? QString::fromLocal8Bit(library, qstrnlen(library, sizeof library)) : QString();
}

namespace {

// What a driver of @p grammar takes as the end of a value or of the whole text, or (for the
// drivers that read braces) as the end of a braced value.
bool uncarriable(DriverGrammar grammar, QChar c)
{
    // The driver manager reads the text up to its first NUL: the attributes after it, the
    // protocol version that bounds the login time among them, would silently be lost.
    if (c == u'\0')
        return true;
    switch (grammar) {
    case DriverGrammar::PostgreSql:
        return false;
    case DriverGrammar::FreeTds:
        return c == u'}';
    case DriverGrammar::Sqlite:
    case DriverGrammar::Strictest:
        return c == u';' || c == u'{' || c == u'}';
    }
    return true;
}

QString refusal(const QString &field, const QString &driver, const QString &characters)
{
    return QCoreApplication::translate("data::ConnectionText",
                                       "%1 holds characters that the database driver \"%2\" cannot carry: %3. "
                                       "Nothing was connected; correct %1 and connect again.")
        .arg(field, driver, shownCharacters(characters));
}

void check(DriverGrammar grammar, const QString &driver, const ConnectionValue &v)
{
    const QString characters = v.accountSet ? uncarriableAccountSetCharacters(grammar, v.value)
                                            : uncarriableCharacters(grammar, v.value);
    if (!characters.isEmpty())
        throw Failure::refusal(refusal(v.field, driver, characters));
}

} // namespace

DriverGrammar grammarOfLibrary(const QString &library)
{
    const QString file = QFileInfo(library).fileName().toLower();
    if (file.startsWith(QLatin1String("libtdsodbc")))
        return DriverGrammar::FreeTds;
    if (file.startsWith(QLatin1String("libsqlite3odbc")) || file.startsWith(QLatin1String("libsqliteodbc")))
        return DriverGrammar::Sqlite;
    if (file.startsWith(QLatin1String("psqlodbc")))
        return DriverGrammar::PostgreSql;
    return DriverGrammar::Strictest;
}

DriverGrammar driverGrammar(const QString &driver)
{
    const QString library = driverLibrary(driver);
    return library.isEmpty() ? DriverGrammar::Strictest : grammarOfLibrary(library);
}

QString uncarriableCharacters(DriverGrammar grammar, const QString &value)
{
    QString found;
    for (const QChar c : value)
        if (uncarriable(grammar, c) && !found.contains(c))
            found += c;
    return found;
}

QString shownCharacters(const QString &characters)
{
    QStringList shown;
    for (const QChar c : characters) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown << QStringLiteral("\"") + c + QStringLiteral("\"");
    }
    return shown.join(QStringLiteral(" "));
}

QString attributeValue(DriverGrammar grammar, const QString &value)
{
    switch (grammar) {
    case DriverGrammar::FreeTds:
        if (value.contains(u';') || value.contains(u'{'))
            return QLatin1Char('{') + value + QLatin1Char('}');
        return value;
    case DriverGrammar::PostgreSql:
        if (value.contains(u';') || value.contains(u'{') || value.contains(u'}'))
            return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
        return value;
    case DriverGrammar::Sqlite:
    case DriverGrammar::Strictest:
        break;
    }
    return value;
}

namespace {

QString connectionText(const QString &driver, const QString &server, const ConnectionValue &serverValue,
                       const DatabaseName &database, const QString &user, const QString &password,
                       const QString &extraAttributes)
{
    const DriverGrammar grammar = driverGrammar(driver);
    const QString serverField = QStringLiteral("服务器地址");
    // In the order of the text; each part of the database name under its own field.
    check(grammar, driver, {QString(), serverField, server});
    QString databaseName;
    for (const ConnectionValue &part : database) {
        check(grammar, driver, part);
        databaseName += part.value;
    }
    const QVector<ConnectionValue> values = {serverValue,
                                             {QStringLiteral("Database"), QStringLiteral("数据库名称"), databaseName},
                                             {QStringLiteral("Uid"), QStringLiteral("用户名"), user},
                                             {QStringLiteral("Pwd"), QStringLiteral("密码"), password}};
    QString text = QLatin1String("Driver={") + driver + QLatin1String("};");
    for (const ConnectionValue &v : values) {
        check(grammar, driver, v);
        text += v.attribute + QLatin1Char('=') + attributeValue(grammar, v.value) + QLatin1Char(';');
    }
    return text + extraAttributes;
}

} // namespace

QString suiteConnectionText(const QString &driver, const QString &server, const DatabaseName &database,
                            const QString &user, const QString &password, const QString &extraAttributes)
{
    return connectionText(driver, server, {QStringLiteral("Server"), QStringLiteral("服务器地址"), server}, database,
                          user, password, extraAttributes);
}

QString suiteSectionConnectionText(const QString &driver, const QString &server, const QString &section,
                                   const DatabaseName &database, const QString &user, const QString &password,
                                   const QString &extraAttributes)
{
    return connectionText(driver, server, {QStringLiteral("Servername"), QStringLiteral("服务器地址"), section},
                          database, user, password, extraAttributes);
}

QString suiteConnectionText(const QString &driver, const QString &server, const QString &database,
                            const QString &user, const QString &password, const QString &extraAttributes)
{
    return suiteConnectionText(driver, server, DatabaseName{{QString(), QStringLiteral("数据库名称"), database}}, user,
                               password, extraAttributes);
}

DatabaseName systemDatabaseName(const QString &sysdb)
{
    return {{QString(), QStringLiteral("system.ini [db] sysdb"), sysdb}};
}

DatabaseName accountDatabaseName(const QString &dbleft, const QString &accountSet)
{
    return {{QString(), QStringLiteral("system.ini [db] dbleft"), dbleft},
            {QString(), QStringLiteral("帐套名称"), accountSet, true}};
}

QString uncarriableAccountSetCharacters(DriverGrammar grammar, const QString &name)
{
    QString found = uncarriableCharacters(grammar, name);
    if (grammar == DriverGrammar::Sqlite && name.contains(u'/') && !found.contains(u'/'))
        found += u'/';
    return found;
}

QString templateStoreConnectionText(const QString &dirWithSeparator)
{
    QString source = dirWithSeparator + QLatin1String("barcode.mdb");
    // A folder holding ';' or starting with a quote would otherwise end the value early: such
    // a value is quoted, the quote doubled inside.
    if (source.contains(QLatin1Char(';')) || source.startsWith(QLatin1Char('"')) || source.startsWith(QLatin1Char('\'')))
        source = QLatin1Char('"') + QString(source).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return QLatin1String("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") + source
        + QLatin1String(";User Id=Admin;");
}

} // namespace data
