/*
 * Moves TDS packets over sockets and carries TLS through them. connectTo yields a non-blocking
 * Socket, so the reads and writes here wait with waitFor and retry on EAGAIN. readMessage builds
 * on readPacket, and that on readExactly; all three measure timeoutMs from the caller's started
 * clock, so a slow peer cannot stretch the limit packet by packet. TlsClient gives GnuTLS the pull
 * and push callbacks of its Session, which use readPacket and packets during the handshake and the
 * bare socket afterwards. The order is handshake(), passes() on its result, then send() and
 * receive().
 */
#include "data/TdsIo.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QtEndian>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace data::tds {

Socket::~Socket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Socket &Socket::operator=(Socket &&other) noexcept
{
    // The swap leaves the old descriptor in other, whose destructor closes it; moving a Socket
    // onto itself changes nothing.
    std::swap(m_fd, other.m_fd);
    return *this;
}

bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    // A signal starts the wait again with the full timeoutMs. A negative timeoutMs waits without
    // limit, as the Session callbacks do after the handshake.
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// Tries the resolved addresses in turn and returns the first that connects. *failure is written
// along the way, so it means something only when the returned Socket is not valid.
Socket connectTo(const QString &host, int port, int type, int timeoutMs, ProbeAnswer *failure)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
    if (rc != 0) {
        *failure = ProbeAnswer::of(ProbeAnswer::Kind::Unreachable, QString::fromLocal8Bit(::gai_strerror(rc)));
        return Socket();
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo *)> release(found, ::freeaddrinfo);
    *failure = ProbeAnswer::of(ProbeAnswer::Kind::Unreachable);
    for (addrinfo *a = found; a; a = a->ai_next) {
        Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (!s.valid())
            continue;
        if (::connect(s.fd(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                failure->detail = QString::fromLocal8Bit(std::strerror(errno));
                continue;
            }
            if (!waitFor(s.fd(), POLLOUT, timeoutMs)) {
                *failure = ProbeAnswer::of(ProbeAnswer::Kind::Silent);
                continue;
            }
            // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for connected,
            // otherwise the errno of the failure.
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                failure->kind = ProbeAnswer::Kind::Unreachable;
                failure->detail = QString::fromLocal8Bit(std::strerror(error));
                continue;
            }
        }
        return s;
    }
    return Socket();
}

bool sendAll(int fd, const char *bytes, qsizetype size, int timeoutMs)
{
    qsizetype sent = 0;
    while (sent < size) {
        if (!waitFor(fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the program.
        const ssize_t n = ::send(fd, bytes + sent, size_t(size - sent), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Sets *silent only when the time runs out and leaves it alone otherwise, so the caller must start
// it at false to tell a timeout from a closed line. With n of 0 it succeeds at once.
bool readExactly(int fd, char *into, qsizetype n, const QElapsedTimer &clock, int timeoutMs, bool *silent)
{
    while (n > 0) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !waitFor(fd, POLLIN, left)) {
            *silent = true;
            return false;
        }
        const ssize_t got = ::recv(fd, into, size_t(n), 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return false;
        into += got;
        n -= got;
    }
    return true;
}

bool parsePacketHeader(const char header[8], Packet *packet, int *payloadLength)
{
    // The length is big-endian and counts the 8 header bytes: 0x1000 means 4096 in all and a
    // payload of 4088. Exactly 8 is a valid packet without payload.
    const int length = qFromBigEndian<quint16>(header + 2);
    if (length < 8 || length > largestPacket)
        return false;
    packet->type = quint8(header[0]);
    packet->status = quint8(header[1]);
    *payloadLength = length - 8;
    return true;
}

// A line that closes within the header, even after a few of its bytes, is Closed; one that closes
// within the payload is Garbled, since the header promised more.
ReadResult readPacket(int fd, const QElapsedTimer &clock, int timeoutMs, Packet *packet)
{
    char header[8];
    bool silent = false;
    if (!readExactly(fd, header, 8, clock, timeoutMs, &silent))
        return silent ? ReadResult::Silent : ReadResult::Closed;
    int length = 0;
    if (!parsePacketHeader(header, packet, &length))
        return ReadResult::Garbled;
    packet->payload.resize(length);
    if (!readExactly(fd, packet->payload.data(), length, clock, timeoutMs, &silent))
        return silent ? ReadResult::Silent : ReadResult::Garbled;
    return ReadResult::Read;
}

ReadResult readMessage(int fd, quint8 type, qsizetype limit, const QElapsedTimer &clock, int timeoutMs,
                       QByteArray *payload)
{
    payload->clear();
    for (;;) {
        Packet packet;
        const ReadResult r = readPacket(fd, clock, timeoutMs, &packet);
        // A close is reported as Closed only while no payload has been gathered; after that the
        // message was cut short and is Garbled.
        if (r != ReadResult::Read)
            return r == ReadResult::Closed && !payload->isEmpty() ? ReadResult::Garbled : r;
        if (packet.type != type || payload->size() + packet.payload.size() > limit)
            return ReadResult::Garbled;
        payload->append(packet.payload);
        if (packet.lastOfMessage())
            return ReadResult::Read;
    }
}

// Cuts payload into pieces of at most 4088 bytes: 5000 bytes become 4088 with length 4096 and
// status 0, then 912 with length 920 and status 1. An empty payload still gives one packet, a bare
// header marked as the last.
QByteArray packets(quint8 type, const QByteArray &payload)
{
    QByteArray out;
    const qsizetype most = 4096 - 8;
    qsizetype at = 0;
    quint8 id = 1;
    do {
        const qsizetype n = std::min(most, payload.size() - at);
        char header[8] = {char(type), char(at + n == payload.size() ? 0x01 : 0x00), 0, 0, 0, 0, char(id++), 0};
        qToBigEndian(quint16(n + 8), header + 2);
        out.append(header, 8);
        out.append(payload.constData() + at, n);
        at += n;
    } while (at < payload.size());
    return out;
}

namespace {

/// Where option @p token's data starts and how long it is; false when the list ends first
/// or is malformed. Option data must lie after the list's terminator: data that overlapped
/// the list would change the list itself when it is rewritten.
bool findOption(const QByteArray &payload, quint8 token, int *offset, int *length)
{
    // Each entry takes 5 bytes: the token, a 2-byte offset and a 2-byte length. Stepping by whole
    // entries keeps a 0xff inside an offset or length from passing for the terminator.
    qsizetype end = 0;
    while (end < payload.size() && quint8(payload.at(end)) != optionTerminator)
        end += 5;
    if (end >= payload.size())
        return false;
    for (qsizetype at = 0; at < end; at += 5) {
        if (at + 5 > end)
            return false;
        const int o = qFromBigEndian<quint16>(payload.constData() + at + 1);
        const int l = qFromBigEndian<quint16>(payload.constData() + at + 3);
        if (quint8(payload.at(at)) == token) {
            // In 01 00 06 00 01 ff 02 the terminator is at 5 and the option's one byte at 6,
            // ending exactly with the 7-byte payload, so it is accepted.
            if (l < 1 || o <= end || qsizetype(o) + l > payload.size())
                return false;
            *offset = o;
            *length = l;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<quint8> preloginOption(const QByteArray &payload, quint8 token)
{
    int offset = 0;
    int length = 0;
    if (!findOption(payload, token, &offset, &length))
        return std::nullopt;
    return quint8(payload.at(offset));
}

std::optional<QByteArray> withEncryption(const QByteArray &payload, quint8 value)
{
    int offset = 0;
    int length = 0;
    if (!findOption(payload, optionEncryption, &offset, &length))
        return std::nullopt;
    // Only one byte of the copy changes, so the offsets and lengths in the option list stay right.
    QByteArray changed = payload;
    changed[offset] = char(value);
    return changed;
}

QString CertificateNames::joined() const
{
    QStringList all;
    if (!commonName.isEmpty())
        all << commonName;
    for (const QString &name : alternative)
        if (!all.contains(name))
            all << name;
    return all.join(QStringLiteral(", "));
}

CertificateNames certificateNames(const QByteArray &der)
{
    gnutls_x509_crt_t certificate;
    if (gnutls_x509_crt_init(&certificate) != GNUTLS_E_SUCCESS)
        return {};
    const auto release = qScopeGuard([&certificate] { gnutls_x509_crt_deinit(certificate); });
    const gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(der.constData())),
                               unsigned(der.size())};
    if (gnutls_x509_crt_import(certificate, &datum, GNUTLS_X509_FMT_DER) != GNUTLS_E_SUCCESS)
        return {};
    CertificateNames names;
    char buffer[1024];
    size_t size = sizeof buffer;
    if (gnutls_x509_crt_get_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, 0, buffer, &size)
        == GNUTLS_E_SUCCESS)
        names.commonName = QString::fromUtf8(buffer, int(std::min(size, sizeof buffer)));
    for (unsigned int i = 0; i < 64; ++i) {
        // size goes in as the room in buffer and comes back as the name's length, so it must be
        // reset for each name.
        size = sizeof buffer;
        const int type = gnutls_x509_crt_get_subject_alt_name(certificate, i, buffer, &size, nullptr);
        if (type == GNUTLS_E_SHORT_MEMORY_BUFFER)
            continue;
        if (type < 0)
            break;
        QString name;
        // An IP address comes as raw bytes, 4 for IPv4 and 16 for IPv6. Kinds other than addresses
        // and DNS names leave name empty and are dropped.
        if (type == GNUTLS_SAN_IPADDRESS && (size == 4 || size == 16)) {
            char text[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(size == 4 ? AF_INET : AF_INET6, buffer, text, sizeof text);
            name = QString::fromLatin1(text);
        } else if (type == GNUTLS_SAN_DNSNAME) {
            name = QString::fromUtf8(buffer, int(std::min(size, sizeof buffer)));
        }
        if (!name.isEmpty() && !names.alternative.contains(name))
            names.alternative << name;
    }
    return names;
}

bool isIpAddress(const QString &host)
{
    unsigned char address[16];
    const QByteArray text = host.toLatin1();
    return ::inet_pton(AF_INET, text.constData(), address) == 1 || ::inet_pton(AF_INET6, text.constData(), address) == 1;
}

// State behind GnuTLS's transport callbacks. pull and push are static because GnuTLS calls them as
// C functions, handing back the pointer set in the constructor. clock and timeoutMs limit only the
// handshake; later traffic waits without limit.
struct TlsClient::Session
{
    int fd = -1;
    int timeoutMs = 0;
    bool wrapped = true;  ///< the handshake: records inside pre-login packets
    bool anyCertificate = false;
    QString caFile;
    QByteArray pending;   ///< of a wrapped packet, not yet taken by GnuTLS
    QElapsedTimer clock;
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_session_t tls = nullptr;
    bool trustRead = true;

    static ssize_t pull(gnutls_transport_ptr_t self, void *data, size_t size)
    {
        auto *s = static_cast<Session *>(self);
        if (!s->wrapped) {
            for (;;) {
                const ssize_t got = ::recv(s->fd, data, size, 0);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0 && errno == EAGAIN) {
                    if (!waitFor(s->fd, POLLIN, -1))
                        return -1;
                    continue;
                }
                return got;
            }
        }
        // A packet without payload is passed over, because returning 0 bytes would tell GnuTLS
        // that the line has ended.
        while (s->pending.isEmpty()) {
            Packet packet;
            if (readPacket(s->fd, s->clock, s->timeoutMs, &packet) != ReadResult::Read
                || packet.type != preloginPacket)
                return -1;
            s->pending = packet.payload;
        }
        // GnuTLS may ask for less than the packet holds, such as a record's header before its
        // body; the rest stays in pending for the next call.
        const size_t n = std::min(size, size_t(s->pending.size()));
        std::memcpy(data, s->pending.constData(), n);
        s->pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }

    static ssize_t push(gnutls_transport_ptr_t self, const void *data, size_t size)
    {
        auto *s = static_cast<Session *>(self);
        if (!s->wrapped)
            return sendAll(s->fd, static_cast<const char *>(data), qsizetype(size), -1) ? ssize_t(size) : -1;
        const QByteArray out = packets(preloginPacket, QByteArray(static_cast<const char *>(data), qsizetype(size)));
        // Kept at 1 or more, because a negative timeout would make poll wait for ever once the
        // time is used up.
        const int left = std::max(1, s->timeoutMs - int(s->clock.elapsed()));
        return sendAll(s->fd, out, left) ? ssize_t(size) : -1;
    }
};

TlsClient::TlsClient(int fd, const QString &caFile, bool anyCertificate) : m_session(std::make_unique<Session>())
{
    Session &s = *m_session;
    s.fd = fd;
    s.caFile = caFile;
    s.anyCertificate = anyCertificate;
    gnutls_certificate_allocate_credentials(&s.credentials);
    if (!anyCertificate) {
        const int loaded = caFile.isEmpty() ? gnutls_certificate_set_x509_system_trust(s.credentials)
                                            : gnutls_certificate_set_x509_trust_file(
                                                  s.credentials, QFile::encodeName(caFile).constData(),
                                                  GNUTLS_X509_FMT_PEM);
        // Both calls return the number of certificates loaded or a negative error, so an empty
        // list counts as unread too.
        s.trustRead = loaded > 0;
    }
    gnutls_init(&s.tls, GNUTLS_CLIENT);
    // Not TLS 1.3: its server sends session tickets after the handshake, which SQL Server's
    // framing (the handshake wrapped, then plain records) leaves ambiguous.
    gnutls_priority_set_direct(s.tls, "NORMAL:%COMPAT:-VERS-SSL3.0:-VERS-TLS1.0:-VERS-TLS1.3", nullptr);
    gnutls_credentials_set(s.tls, GNUTLS_CRD_CERTIFICATE, s.credentials);
    // The Session lives on the heap and TlsClient cannot be copied, so this address stays valid
    // until the destructor.
    gnutls_transport_set_ptr(s.tls, &s);
    gnutls_transport_set_pull_function(s.tls, &Session::pull);
    gnutls_transport_set_push_function(s.tls, &Session::push);
}

TlsClient::~TlsClient()
{
    // The session goes first because it refers to the credentials. The socket's descriptor is not
    // closed here; that stays with the caller.
    if (m_session->tls)
        gnutls_deinit(m_session->tls);
    if (m_session->credentials)
        gnutls_certificate_free_credentials(m_session->credentials);
}

// Completes the handshake first and checks the certificate afterwards, so its names and faults can
// be reported even when it is refused. A result with read set is therefore no approval; passes()
// decides that.
CertificateCheck TlsClient::handshake(const QString &host, int timeoutMs)
{
    Session &s = *m_session;
    CertificateCheck check;
    s.timeoutMs = timeoutMs;
    s.clock.start();
    const QByteArray hostName = host.toUtf8();
    // The name is sent (SNI) only where it is one: an address is no server name.
    if (!isIpAddress(host))
        gnutls_server_name_set(s.tls, GNUTLS_NAME_DNS, hostName.constData(), size_t(hostName.size()));
    int rc;
    do {
        rc = gnutls_handshake(s.tls);
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    s.wrapped = false;
    if (rc != GNUTLS_E_SUCCESS) {
        check.detail = QString::fromUtf8(gnutls_strerror(rc));
        return check;
    }
    check.read = true;
    unsigned int count = 0;
    const gnutls_datum_t *chain = gnutls_certificate_get_peers(s.tls, &count);
    // chain[0] is the server's own certificate. Its names are read before the return below, so
    // they are filled in even when any certificate is taken.
    if (chain && count > 0) {
        const CertificateNames names
            = certificateNames(QByteArray(reinterpret_cast<const char *>(chain[0].data), int(chain[0].size)));
        check.names = names.joined();
        check.commonName = names.commonName;
        check.alternativeNames = names.alternative;
    }
    if (s.anyCertificate)
        return check;
    if (!s.trustRead) {
        check.unknownAuthority = true;
        check.detail = QStringLiteral("no authority could be read from the trust list");
    }
    unsigned int status = 0;
    // The certificate's faults come back in status; the call itself fails when the check could not
    // be made, which then counts as invalid.
    if (gnutls_certificate_verify_peers3(s.tls, hostName.constData(), &status) != GNUTLS_E_SUCCESS)
        status = GNUTLS_CERT_INVALID;
    check.unknownAuthority = check.unknownAuthority || (status & GNUTLS_CERT_SIGNER_NOT_FOUND);
    check.otherName = status & GNUTLS_CERT_UNEXPECTED_OWNER;
    check.outOfDate = status & (GNUTLS_CERT_EXPIRED | GNUTLS_CERT_NOT_ACTIVATED);
    // GnuTLS sets a general invalid bit beside the specific ones. An expired certificate thus
    // gives outOfDate alone, and this flag is left for reasons the others do not name.
    check.otherwiseInvalid = status != 0 && !check.unknownAuthority && !check.otherName && !check.outOfDate;
    return check;
}

bool TlsClient::passes(const CertificateCheck &check, bool anyCertificate)
{
    if (!check.read)
        return false;
    return anyCertificate
        || (!check.unknownAuthority && !check.otherName && !check.outOfDate && !check.otherwiseInvalid);
}

bool TlsClient::send(const char *data, qsizetype size)
{
    while (size > 0) {
        // One call sends at most one record, by default up to 16384 bytes: 40000 bytes go out as
        // 16384, 16384 and 7232. After an interruption the same call is repeated, as GnuTLS
        // requires.
        const ssize_t sent = gnutls_record_send(m_session->tls, data, size_t(size));
        if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

qsizetype TlsClient::receive(char *into, qsizetype size)
{
    for (;;) {
        const ssize_t got = gnutls_record_recv(m_session->tls, into, size_t(size));
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED)
            continue;
        return got > 0 ? qsizetype(got) : 0;
    }
}

bool TlsClient::hasPending() const
{
    // A record can hold more than receive() had room for: after 4096 bytes of a 16384-byte record,
    // 12288 wait here, and poll on the socket would not show them.
    return gnutls_record_check_pending(m_session->tls) > 0;
}

} // namespace data::tds
