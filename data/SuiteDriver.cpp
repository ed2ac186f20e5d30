/*
 * Picks the ODBC driver by name and turns the driver manager's complaint about an absent one into
 * advice. The manager's registered names are read into a list, and the choice walks the fixed
 * candidates against that list, handing back a name with the reason for it. Nothing is connected
 * here, so a name that is not registered shows up later, as driver text that isMissingDriver()
 * recognises and missingDriverReason() explains. The functions keep no state of their own, but
 * avoidOdbcUserFile() changes the environment of the process.
 */
#include "data/SuiteDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <odbcinst.h>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace data {

QStringList suiteDriverCandidates()
{
    return {QStringLiteral("SQL Server"), QStringLiteral("FreeTDS"), QStringLiteral("ODBC Driver 18 for SQL Server"),
            QStringLiteral("ODBC Driver 17 for SQL Server")};
}

QStringList registeredOdbcDrivers()
{
    // The names one after the other, each ended by a NUL, the list by a second one.
    std::vector<char> names(64 * 1024, '\0');
    WORD used = 0;
    // One byte less than the buffer is offered, so its last byte stays the NUL it was filled with.
    // The size, 64 * 1024 - 1 = 65535, is also the largest that a 16-bit WORD can hold.
    if (!SQLGetInstalledDrivers(names.data(), WORD(names.size() - 1), &used))
        return {};
    QStringList drivers;
    for (const char *name = names.data(); *name && name < names.data() + names.size(); name += qstrlen(name) + 1)
        drivers << QString::fromLocal8Bit(name);
    return drivers;
}

SuiteDriverChoice chooseSuiteDriver(const QStringList &registered)
{
    const QStringList candidates = suiteDriverCandidates();
    for (const QString &candidate : candidates) {
        // The order of the candidates decides, not that of the registration: with "ODBC Driver 18
        // for SQL Server" and "FreeTDS" registered in that order, "FreeTDS" is chosen. The names
        // must match exactly, including case.
        if (registered.contains(candidate))
            return {candidate, QCoreApplication::translate("data::SuiteDriver",
                                                           "install.ini names no odbc_driver, and \"%1\" is the first "
                                                           "registered of %2")
                                   .arg(candidate, candidates.join(QStringLiteral(", ")))};
    }
    return {candidates.first(), QCoreApplication::translate("data::SuiteDriver",
                                                            "install.ini names no odbc_driver, and none of %1 is "
                                                            "registered: install the package tdsodbc")
                                    .arg(candidates.join(QStringLiteral(", ")))};
}

void avoidOdbcUserFile()
{
    // A variable that is set but empty counts as set too, and is left as it is.
    if (qEnvironmentVariableIsSet("ODBCINI"))
        return;
    // The driver manager takes the home of the user's account, not $HOME.
    const passwd *account = ::getpwuid(::getuid());
    if (!account || !account->pw_dir)
        return;
    if (QFileInfo::exists(QFile::decodeName(account->pw_dir) + QStringLiteral("/.odbc.ini")))
        return;
    qputenv("ODBCINI", "/dev/null");
}

bool isMissingDriver(const QString &driverText)
{
    return driverText.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive)
        || driverText.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive);
}

QString missingDriverReason(const QString &driver)
{
    return QCoreApplication::translate("data::SuiteDriver",
                                       "the ODBC driver \"%1\" is not installed or not registered. Install the "
                                       "package tdsodbc (the FreeTDS driver, which the program finds by itself), or "
                                       "name a registered driver in odbc_driver of install.ini (odbcinst -q -d "
                                       "lists them).")
        .arg(driver);
}

} // namespace data
