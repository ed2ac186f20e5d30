#include "data/ConnectionText.h"

#include "data/Failure.h"

namespace data {

QString odbcValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString suiteConnectionText(const QString &driver, const QString &server, const QString &database,
                            const QString &user, const QString &password, const QString &extraAttributes)
{
    // The driver manager reads the text up to its first NUL: the attributes after it, the
    // protocol version that bounds the login time included, would silently be lost.
    for (const QString *value : {&server, &database, &user, &password})
        if (value->contains(QChar(u'\0')))
            throw Failure(QStringLiteral("The server address, database, user name or password holds a NUL "
                                         "character, which cannot be passed to the database driver."));
    return QLatin1String("Driver={") + driver + QLatin1String("};Server=") + odbcValue(server)
        + QLatin1String(";Database=") + odbcValue(database) + QLatin1String(";Uid=") + odbcValue(user)
        + QLatin1String(";Pwd=") + odbcValue(password) + QLatin1Char(';') + extraAttributes;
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
