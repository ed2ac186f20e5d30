#pragma once

// The pieces of TDS that the program speaks itself, below the driver: sockets with time
// limits, the pre-login packets and their options, and TLS as SQL Server carries it (the
// handshake inside pre-login packets, then plain TLS records). Used by the probes
// (TdsProbe.h) and the relay (TdsRelay.h).

#include "data/TdsProbe.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

namespace data::tds {

inline constexpr quint8 preloginPacket = 0x12;
inline constexpr quint8 replyPacket = 0x04;
inline constexpr quint8 optionEncryption = 0x01;
inline constexpr quint8 optionTerminator = 0xff;
/// The largest TDS packet a peer may send (MS-TDS: 32,767 bytes negotiated at most).
inline constexpr int largestPacket = 32768;

/// A socket that closes itself.
class Socket
{
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket();
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    Socket(Socket &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Socket &operator=(Socket &&other) noexcept;
    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

/// Waits for @p events on @p fd; false at the end of the time.
bool waitFor(int fd, short events, int timeoutMs);
/// Connects to one of the addresses of @p host:@p port within @p timeoutMs (a non-blocking
/// socket); on failure @p failure says why (Unreachable or Silent).
Socket connectTo(const QString &host, int port, int type, int timeoutMs, ProbeAnswer *failure);
bool sendAll(int fd, const char *bytes, qsizetype size, int timeoutMs);
inline bool sendAll(int fd, const QByteArray &bytes, int timeoutMs)
{
    return sendAll(fd, bytes.constData(), bytes.size(), timeoutMs);
}
/// Reads exactly @p n bytes within @p timeoutMs of @p clock's start; false when the peer
/// closed or the time is up (then @p silent is set).
bool readExactly(int fd, char *into, qsizetype n, const QElapsedTimer &clock, int timeoutMs, bool *silent);

/// One TDS packet's header fields and payload.
struct Packet
{
    quint8 type = 0;
    quint8 status = 0;
    QByteArray payload;
    bool lastOfMessage() const { return status & 0x01; }
};

/// What reading a packet gave.
enum class ReadResult { Read, Closed, Silent, Garbled };

/// The header of a TDS packet: false when its length is below the header's or above
/// largestPacket. Fuzzed.
bool parsePacketHeader(const char header[8], Packet *packet, int *payloadLength);
/// Reads one whole TDS packet from @p fd within the time.
ReadResult readPacket(int fd, const QElapsedTimer &clock, int timeoutMs, Packet *packet);
/// Reads packets up to the last of a message (all of @p type) and joins their payloads;
/// a message longer than @p limit bytes is Garbled.
ReadResult readMessage(int fd, quint8 type, qsizetype limit, const QElapsedTimer &clock, int timeoutMs,
                       QByteArray *payload);
/// @p payload as TDS packets of @p type, each at most 4,096 bytes.
QByteArray packets(quint8 type, const QByteArray &payload);

/// The value of pre-login option @p token in @p payload (its first byte), or nothing when the
/// option list has no such option, its data lies outside the payload, or the list is not
/// ended. Fuzzed.
std::optional<quint8> preloginOption(const QByteArray &payload, quint8 token);
/// @p payload with the ENCRYPTION option's value set to @p value; nothing when the payload
/// has no well-formed ENCRYPTION option.
std::optional<QByteArray> withEncryption(const QByteArray &payload, quint8 value);

/// The names a certificate (DER) is issued for: its subject's CN and its alternative DNS
/// names and IP addresses; empty when it cannot be read. Fuzzed.
struct CertificateNames
{
    QString commonName;
    QStringList alternative;
    /// All of them, without repeats, joined by ", ".
    QString joined() const;
};
CertificateNames certificateNames(const QByteArray &der);

/// Whether @p host is an IP address (v4 or v6) rather than a name.
bool isIpAddress(const QString &host);

/// The client side of TLS with an SQL Server, on a connected socket whose pre-login exchange
/// is done: the handshake's records inside pre-login packets, then TLS records on the socket.
class TlsClient
{
public:
    /// @p caFile: the authorities to trust; the system's trust store when empty.
    /// @p anyCertificate: take any certificate (trust_server_certificate=yes).
    TlsClient(int fd, const QString &caFile, bool anyCertificate);
    ~TlsClient();
    TlsClient(const TlsClient &) = delete;
    TlsClient &operator=(const TlsClient &) = delete;

    /// Shakes hands within @p timeoutMs and checks the certificate against @p host (unless
    /// any is taken). read is false when no handshake came about (detail says why).
    CertificateCheck handshake(const QString &host, int timeoutMs);
    /// Whether handshake() passed every check it was to make.
    static bool passes(const CertificateCheck &check, bool anyCertificate);

    /// After the handshake: sends @p size bytes inside TLS records; false when the line is gone.
    bool send(const char *data, qsizetype size);
    /// Reads decrypted bytes (blocking until a record is whole); 0 at the end of the line or
    /// on an error.
    qsizetype receive(char *into, qsizetype size);
    /// Decrypted bytes waiting in the session, to be taken before polling the socket again.
    bool hasPending() const;

    struct Session;

private:
    std::unique_ptr<Session> m_session;
};

} // namespace data::tds
