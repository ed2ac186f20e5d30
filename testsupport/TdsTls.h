#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace testsupport {

/// The server side of TLS as SQL Server speaks it (MS-TDS): the handshake's records travel
/// inside pre-login packets, everything after it as plain TLS records on the socket. GnuTLS,
/// TLS 1.2 (as the servers FreeTDS meets), with the certificate and key of PEM files.
/// Used by one client thread of TdsServer.
class TdsTls
{
public:
    /// @p received is called with every byte read from @p socket, as it came.
    TdsTls(int socket, const QString &certificateFile, const QString &keyFile,
           std::function<void(const char *, size_t)> received);
    ~TdsTls();
    TdsTls(const TdsTls &) = delete;
    TdsTls &operator=(const TdsTls &) = delete;

    /// Completes the handshake whose first records are @p firstPayload (the payload of the
    /// client's first pre-login packet after the pre-login answer). False when the client
    /// gives up (a certificate it refuses) or the line ends.
    bool handshake(const QByteArray &firstPayload);

    /// Reads up to @p n bytes of the decrypted stream; 0 at its end or on an error.
    size_t receive(char *into, size_t n);
    /// Sends @p n bytes encrypted; false when the line is gone.
    bool send(const char *data, size_t n);

    struct Session;

private:
    std::unique_ptr<Session> m_session;
};

} // namespace testsupport
