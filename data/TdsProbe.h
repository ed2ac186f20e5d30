#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace data {

/// What the suite's server answers in the pre-login exchange, option ENCRYPTION: the
/// server's choice for a client that asks for encryption.
enum class ServerEncryption { Off = 0, On = 1, NotSupported = 2, Required = 3 };

/// The outcome of asking a server something over the network before the driver connects.
struct ProbeAnswer
{
    enum class Kind {
        Answered,     ///< the answer is in the other members
        Unreachable,  ///< the connection was refused, or the host has no address
        Silent,       ///< connected (or sent), and no answer within the time
        Garbled,      ///< an answer that is not what the protocol says
    } kind = Kind::Silent;
    ServerEncryption encryption = ServerEncryption::Off;
    int port = 0;
    QString detail;  ///< the system's text for Unreachable, a description for Garbled
};

/// Sends one pre-login message to @p host:@p port asking for encryption and reads the
/// server's choice, then closes the connection: nothing of a login is sent. Waits at most
/// @p timeoutMs for the connection and again for the answer.
/// This reads the choice of whoever answers this one connection; the driver's own connection
/// is another, which a party between the two could answer differently.
ProbeAnswer preloginEncryption(const QString &host, int port, int timeoutMs);
/// The server's choice in the payload of a pre-login answer: Answered, or Garbled. Fuzzed.
ProbeAnswer preloginAnswer(const QByteArray &payload);

/// What a server's certificate is, and what fails in it.
struct CertificateCheck
{
    bool read = false;          ///< a certificate came; otherwise @p detail says why not
    bool unknownAuthority = false;  ///< not signed by an authority of the trust list
    bool otherName = false;     ///< not issued for the host connected to
    bool outOfDate = false;     ///< expired, or not yet valid
    bool otherwiseInvalid = false;
    QString names;              ///< the names it is issued for (subject CN, alternative names)
    QString commonName;         ///< the subject's CN alone
    QStringList alternativeNames;  ///< its subjectAltName's DNS names and IP addresses
    QString detail;
};

/// Connects to @p host:@p port, asks for encryption in the pre-login, shakes hands over TLS
/// as SQL Server clients do (inside pre-login packets) and checks the server's certificate
/// against @p caFile (the system's trust store when empty) and @p host, then closes: nothing
/// of a login is sent. For saying why a driver refused a server's certificate.
CertificateCheck checkCertificate(const QString &host, int port, const QString &caFile, int timeoutMs);

/// Asks the SQL Server Browser at @p host:@p browserPort (UDP; 1434 on every server) for the
/// TCP port of the named instance @p instance; the request is sent up to three times within
/// @p timeoutMs in all. An answer that names another instance, or none with TCP, is Garbled.
ProbeAnswer instancePort(const QString &host, const QString &instance, int browserPort, int timeoutMs);

} // namespace data
