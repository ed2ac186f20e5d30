#pragma once

#include <QString>

namespace data {

/// Settings of the installation, kept apart from system.ini: the optional file install.ini
/// (UTF-8) beside the executable, section [install]:
///   credential_key   the credential cipher's key text
///   odbc_driver      the ODBC driver name for the suite's server
///   odbc_attributes  extra attributes appended to the server's connection text
///   codepage         the code page of system.ini and of the cipher's bytes
struct InstallSettings
{
    QString credentialKey = QStringLiteral("46019382");
    QString odbcDriver = QStringLiteral("SQL Server");
    QString odbcAttributes = QStringLiteral("TDS_Version=7.4;");
    QString codePage = QStringLiteral("GBK");

    /// Reads dir/install.ini (dir with or without a trailing "/"). A missing file or key keeps
    /// the default; so does an empty value, except for odbc_attributes, where empty text means
    /// no extra attributes. Throws Failure when codepage names no usable code page, so that
    /// system.ini is never read or written in the wrong one.
    static InstallSettings load(const QString &dir);
};

} // namespace data
