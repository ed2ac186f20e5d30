/*
 * Writes an odbcinst.ini into a temporary folder and points the ODBC driver manager at it through
 * the environment. The constructor lists the three standard drivers, lays the caller's over them
 * through add(), and sets the variables once the file exists. Each add() writes the file anew from
 * m_drivers. A driver without a library stays in that list but is left out of the file.
 */
#include "testsupport/OdbcRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

namespace {

// The first folder that has the library wins. An empty result makes write() skip the driver.
QString driverLibrary(const QString &fileName)
{
    const QStringList folders{QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"),
                              QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/local/lib/odbc")};
    for (const QString &folder : folders) {
        const QFileInfo info(folder + QLatin1Char('/') + fileName);
        if (info.exists())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace

OdbcRegistry::OdbcRegistry(const Mapping &drivers)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the ODBC registry");
    m_drivers = {{QStringLiteral("SQLite3"), sqliteDriver()},
                 {QStringLiteral("PostgreSQL Unicode"), postgresDriver()},
                 {QStringLiteral("FreeTDS"), freetdsDriver()}};
    // Coming after the standard drivers, a caller's entry can replace one of them by using its
    // name.
    for (const auto &driver : drivers)
        add(driver.first, driver.second);
    // Needed even though add() writes too: with no drivers given, add() never runs.
    write();
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
    qputenv("ODBCINSTINI", "odbcinst.ini");
}

void OdbcRegistry::add(const QString &name, const QString &library)
{
    bool replaced = false;
    for (auto &driver : m_drivers) {
        // Letter case is ignored, so "freetds" replaces the library of "FreeTDS" and keeps that
        // spelling, instead of adding a second section.
        if (driver.first.compare(name, Qt::CaseInsensitive) == 0) {
            driver.second = library;
            replaced = true;
        }
    }
    if (!replaced)
        m_drivers.emplace_back(name, library);
    write();
}

QString OdbcRegistry::directory() const
{
    return m_dir.path();
}

QString OdbcRegistry::sqliteDriver()
{
    return driverLibrary(QStringLiteral("libsqlite3odbc.so"));
}

QString OdbcRegistry::postgresDriver()
{
    return driverLibrary(QStringLiteral("psqlodbcw.so"));
}

QString OdbcRegistry::freetdsDriver()
{
    return driverLibrary(QStringLiteral("libtdsodbc.so"));
}

void OdbcRegistry::write() const
{
    QString text;
    for (const auto &driver : m_drivers) {
        if (driver.second.isEmpty())
            continue;
        text += QLatin1Char('[') + driver.first + QLatin1String("]\nDescription=") + driver.first
            + QLatin1String("\nDriver=") + driver.second + QLatin1String("\nUsageCount=1\n\n");
    }
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("odbcinst.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("the ODBC registry could not be written");
    // An empty odbc.ini keeps the driver manager from reading the machine's data sources.
    QFile sources(QDir(m_dir.path()).filePath(QStringLiteral("odbc.ini")));
    if (!sources.exists() && sources.open(QIODevice::WriteOnly))
        sources.close();
}

} // namespace testsupport
