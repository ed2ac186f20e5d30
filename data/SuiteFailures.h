#pragma once

#include "data/TdsProbe.h"
#include "data/TdsRelay.h"

#include <QString>
#include <optional>

namespace data {

/// What a failing connect was about, for its message.
struct ConnectFailureContext
{
    QString server;    ///< as the clerk wrote it
    QString user;
    QString driver;    ///< the ODBC driver named in the connection text
    QString name;      ///< the system database (sysdb) or the account set
    QString database;  ///< the whole database name
    bool account = false;
    QString host;      ///< FreeTDS only: the host and port connected to
    int port = 0;
    QString encryption;
    QString caFile;
    bool trusted = false;
    bool relayed = false;  ///< FreeTDS connects through the program's relay (encryption=require)
    /// The server's certificate as the program read it itself, when the driver refused an
    /// encrypted connection.
    std::optional<CertificateCheck> certificate;
};

/// Whether @p driverText, the driver's refusal of an encrypted connection, may be a certificate
/// that failed its check.
bool mayBeCertificateRefusal(const ConnectFailureContext &context, const QString &driverText);

/// The message of a failing open: what could not be opened, the likely reason in the clerk's
/// words with what to check, then the driver's own text @p driverText on a line of its own.
QString connectFailureMessage(const ConnectFailureContext &context, const QString &driverText);
/// The message when the SQL Server Browser on UDP @p browserPort gives no port for @p instance.
QString instanceFailureMessage(const ConnectFailureContext &context, const QString &instance, int browserPort,
                               const ProbeAnswer &answer);
/// The message when the pre-login probe got no answer, or one that is no TDS.
QString preloginFailureMessage(const ConnectFailureContext &context, const ProbeAnswer &answer);
/// The message when the server answers that it will not encrypt the whole connection.
QString unencryptedServerMessage(const ConnectFailureContext &context, ServerEncryption encryption);

/// The message when the relay closed the driver's connection before its login, for
/// @p refusal; @p driverText is what the driver said of it.
QString relayRefusalMessage(const ConnectFailureContext &context, const RelayRefusal &refusal,
                            const QString &driverText);

} // namespace data
