#pragma once

#include <QString>

namespace data {

/// Settings of the installation, kept apart from system.ini: the optional file install.ini
/// (UTF-8) in the program's folder, and for an installed program the administrator's
/// /etc/barcode-labels/install.ini above it (see installIniPaths()), section [install]:
///   credential_key   the credential cipher's key text
///   odbc_driver      the ODBC driver name for the suite's server; without it the first
///                    registered of suiteDriverCandidates() (data/SuiteDriver.h)
///   odbc_attributes  extra attributes appended to the server's connection text
///   encryption       off, request or require (the default): FreeTDS's encryption of the
///                    connection to the suite's server
///   ca_file          the PEM file of the authorities whose certificates the server's is
///                    checked against; empty: the system's trust store
///   trust_server_certificate  yes: any certificate is taken (unsafe), no (the default)
///   codepage         the code page of system.ini and of the cipher's bytes
struct InstallSettings
{
    QString credentialKey = QStringLiteral("46019382");
    QString odbcDriver = QStringLiteral("SQL Server");
    /// Why odbcDriver is the one, for --paths: the file that names it, or the registered
    /// driver chosen where none names one.
    QString odbcDriverReason;
    /// The protocol version bounds the login time (without it FreeTDS can wait for ever on a
    /// server that never answers); Timeout bounds every wait for a query's answer.
    QString odbcAttributes = QStringLiteral("TDS_Version=7.4;Timeout=30;");
    QString codePage = QStringLiteral("GBK");
    /// "off", "request" or "require", in lower case.
    QString encryption = QStringLiteral("require");
    QString caFile;
    bool trustServerCertificate = false;

    /// Reads the install.ini files of dir (dir with or without a trailing "/"; see
    /// installIniPaths()): a key the first file leaves out comes from the next. A missing file or key keeps
    /// the default; so does an empty value, except for odbc_attributes, where empty text means
    /// no extra attributes. Throws Failure when codepage names no usable code page, so that
    /// system.ini is never read or written in the wrong one, and when encryption holds another
    /// value than the three, so that a mistyped "require" never sends the login in the clear, and
    /// when trust_server_certificate is neither yes nor no.
    static InstallSettings load(const QString &dir);
};

/// The encryption level @p value of an install.ini (off, request or require, in any case),
/// lower-cased; throws Failure naming @p iniPath for any other word.
QString encryptionLevel(const QString &value, const QString &iniPath);

} // namespace data
