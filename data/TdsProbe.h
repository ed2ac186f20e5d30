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

    /// An answer of @p kind with @p detail, the rest as a new answer has it.
    static ProbeAnswer of(Kind kind, const QString &detail = QString())
    {
        ProbeAnswer a;
        a.kind = kind;
        a.detail = detail;
        return a;
    }
};

/// The server's choice in the payload of a pre-login answer: Answered, or Garbled. Fuzzed.
ProbeAnswer preloginAnswer(const QByteArray &payload);

/// What a server's certificate is, and what fails in it, as the relay reads it.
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

/// Asks the SQL Server Browser at @p host:@p browserPort (UDP; 1434 on every server) for the
/// TCP port of the named instance @p instance; the request is sent up to three times within
/// @p timeoutMs in all. An answer that names another instance, or none with TCP, is Garbled.
ProbeAnswer instancePort(const QString &host, const QString &instance, int browserPort, int timeoutMs);

} // namespace data
