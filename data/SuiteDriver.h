#pragma once

#include <QString>
#include <QStringList>

namespace data {

/// The ODBC driver that reaches the suite's SQL Server when install.ini names none, and what
/// the driver manager says when that driver is not there.

/// The names that the program looks for, in this order: the name a setup of its own registers,
/// then Debian's FreeTDS (package tdsodbc), then Microsoft's drivers.
QStringList suiteDriverCandidates();

/// The drivers the ODBC driver manager has registered (odbcinst.ini, or the file that
/// ODBCSYSINI names), in its own order.
QStringList registeredOdbcDrivers();

struct SuiteDriverChoice
{
    QString name;
    QString reason;  ///< why this one, for --paths
};

/// The first of suiteDriverCandidates() that @p registered holds; when it holds none, the
/// first candidate, which then fails to connect with missingDriverReason().
SuiteDriverChoice chooseSuiteDriver(const QStringList &registered);

/// Keeps the driver manager from creating an empty ~/.odbc.ini, which it does at a connection
/// when the user has none: where ODBCINI is unset and the user has no such file, ODBCINI names
/// an empty file instead (the user has no data sources to read). Call before the first ODBC
/// call and before other threads start: it sets an environment variable.
void avoidOdbcUserFile();

/// True when @p driverText is the driver manager's word that the driver named in the
/// connection text is not registered ("Data source name not found") or that its library is
/// missing ("Can't open lib"): a driver to install, never a login to check.
bool isMissingDriver(const QString &driverText);

/// The clerk's reason for a missing driver: which driver, the package that brings FreeTDS's,
/// and how to name another.
QString missingDriverReason(const QString &driver);

} // namespace data
