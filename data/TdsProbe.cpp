#include "data/TdsProbe.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace data {

namespace {

/// A socket that closes itself.
class Socket
{
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    Socket(Socket &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Socket &operator=(Socket &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

ProbeAnswer answer(ProbeAnswer::Kind kind, const QString &detail = QString())
{
    ProbeAnswer a;
    a.kind = kind;
    a.detail = detail;
    return a;
}

bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

/// Connects to one of the addresses of @p host:@p port within @p timeoutMs.
Socket connectTo(const QString &host, int port, int type, int timeoutMs, ProbeAnswer *failure)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
    if (rc != 0) {
        *failure = answer(ProbeAnswer::Kind::Unreachable, QString::fromLocal8Bit(::gai_strerror(rc)));
        return Socket();
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo *)> release(found, ::freeaddrinfo);
    *failure = answer(ProbeAnswer::Kind::Unreachable);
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
                *failure = answer(ProbeAnswer::Kind::Silent);
                continue;
            }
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

bool sendAll(int fd, const QByteArray &bytes, int timeoutMs)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, timeoutMs))
            return false;
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

/// Reads exactly @p n bytes within @p timeoutMs of @p clock's start; false when the peer closed or the
/// time is up (then @p silent is set).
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

QByteArray preloginRequest()
{
    // VERSION (6 bytes) and ENCRYPTION (1 byte: 1, the client wants it), then the terminator.
    QByteArray options;
    const int dataStart = 2 * 5 + 1;
    auto option = [&options](quint8 token, int offset, int length) {
        char entry[5];
        entry[0] = char(token);
        qToBigEndian(quint16(offset), entry + 1);
        qToBigEndian(quint16(length), entry + 3);
        options.append(entry, 5);
    };
    option(0x00, dataStart, 6);
    option(0x01, dataStart + 6, 1);
    options.append(char(0xff));
    options.append(QByteArray::fromHex("0c0000000000"));  // client version, no sub-build
    options.append(char(0x01));
    char header[8] = {0x12, 0x01, 0, 0, 0, 0, 0x01, 0};
    qToBigEndian(quint16(8 + options.size()), header + 2);
    return QByteArray(header, 8) + options;
}

/// The ENCRYPTION option of a pre-login answer's payload, or -1 when there is none.
int encryptionOption(const QByteArray &payload)
{
    for (qsizetype at = 0; at + 5 <= payload.size(); at += 5) {
        const quint8 token = quint8(payload.at(at));
        if (token == 0xff)
            return -1;
        const int offset = qFromBigEndian<quint16>(payload.constData() + at + 1);
        const int length = qFromBigEndian<quint16>(payload.constData() + at + 3);
        if (token == 0x01)
            return length >= 1 && offset < payload.size() ? quint8(payload.at(offset)) : -1;
    }
    return -1;
}

/// Sends the pre-login request on @p s and reads the server's answer.
ProbeAnswer preloginExchange(const Socket &s, int timeoutMs)
{
    if (!sendAll(s.fd(), preloginRequest(), timeoutMs))
        return answer(ProbeAnswer::Kind::Silent);
    QElapsedTimer clock;
    clock.start();
    bool silent = false;
    char header[8];
    if (!readExactly(s.fd(), header, 8, clock, timeoutMs, &silent))
        return answer(silent ? ProbeAnswer::Kind::Silent : ProbeAnswer::Kind::Garbled,
                      QStringLiteral("the server closed the connection without a pre-login answer"));
    const int length = qFromBigEndian<quint16>(header + 2);
    if (quint8(header[0]) != 0x04 || length < 8)
        return answer(ProbeAnswer::Kind::Garbled, QStringLiteral("no TDS pre-login answer"));
    QByteArray payload(length - 8, Qt::Uninitialized);
    if (!readExactly(s.fd(), payload.data(), payload.size(), clock, timeoutMs, &silent))
        return answer(silent ? ProbeAnswer::Kind::Silent : ProbeAnswer::Kind::Garbled,
                      QStringLiteral("a pre-login answer cut short"));
    const int encryption = encryptionOption(payload);
    if (encryption < 0 || encryption > 3)
        return answer(ProbeAnswer::Kind::Garbled, QStringLiteral("a pre-login answer without its encryption choice"));
    ProbeAnswer a = answer(ProbeAnswer::Kind::Answered);
    a.encryption = ServerEncryption(encryption);
    return a;
}

/// The client side of the TLS handshake inside pre-login packets, on a non-blocking socket.
struct WrappedTransport
{
    int fd;
    int timeoutMs;
    QByteArray pending;

    static ssize_t pull(gnutls_transport_ptr_t self, void *data, size_t size)
    {
        auto *t = static_cast<WrappedTransport *>(self);
        QElapsedTimer clock;
        clock.start();
        bool silent = false;
        while (t->pending.isEmpty()) {
            char header[8];
            if (!readExactly(t->fd, header, 8, clock, t->timeoutMs, &silent))
                return -1;
            const int length = qFromBigEndian<quint16>(header + 2);
            if (length < 8)
                return -1;
            QByteArray payload(length - 8, Qt::Uninitialized);
            if (!readExactly(t->fd, payload.data(), payload.size(), clock, t->timeoutMs, &silent))
                return -1;
            t->pending = payload;
        }
        const size_t n = std::min(size, size_t(t->pending.size()));
        std::memcpy(data, t->pending.constData(), n);
        t->pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }

    static ssize_t push(gnutls_transport_ptr_t self, const void *data, size_t size)
    {
        auto *t = static_cast<WrappedTransport *>(self);
        char header[8] = {0x12, 0x01, 0, 0, 0, 0, 0, 0};
        qToBigEndian(quint16(size + 8), header + 2);
        const QByteArray packet = QByteArray(header, 8) + QByteArray(static_cast<const char *>(data), qsizetype(size));
        return sendAll(t->fd, packet, t->timeoutMs) ? ssize_t(size) : -1;
    }
};

QString certificateNames(gnutls_session_t session)
{
    unsigned int count = 0;
    const gnutls_datum_t *chain = gnutls_certificate_get_peers(session, &count);
    if (!chain || count == 0)
        return QString();
    gnutls_x509_crt_t certificate;
    gnutls_x509_crt_init(&certificate);
    const auto release = qScopeGuard([&certificate] { gnutls_x509_crt_deinit(certificate); });
    if (gnutls_x509_crt_import(certificate, &chain[0], GNUTLS_X509_FMT_DER) != GNUTLS_E_SUCCESS)
        return QString();
    QStringList names;
    char buffer[1024];
    size_t size = sizeof buffer;
    if (gnutls_x509_crt_get_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, 0, buffer, &size) == GNUTLS_E_SUCCESS)
        names << QString::fromUtf8(buffer, int(size));
    for (unsigned int i = 0;; ++i) {
        size = sizeof buffer;
        const int type = gnutls_x509_crt_get_subject_alt_name(certificate, i, buffer, &size, nullptr);
        if (type < 0)
            break;
        QString name;
        if (type == GNUTLS_SAN_IPADDRESS && (size == 4 || size == 16)) {
            char text[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(size == 4 ? AF_INET : AF_INET6, buffer, text, sizeof text);
            name = QString::fromLatin1(text);
        } else if (type == GNUTLS_SAN_DNSNAME) {
            name = QString::fromUtf8(buffer, int(size));
        }
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

ProbeAnswer preloginEncryption(const QString &host, int port, int timeoutMs)
{
    ProbeAnswer failure;
    const Socket s = connectTo(host, port, SOCK_STREAM, timeoutMs, &failure);
    if (!s.valid())
        return failure;
    return preloginExchange(s, timeoutMs);
}

CertificateCheck checkCertificate(const QString &host, int port, const QString &caFile, int timeoutMs)
{
    CertificateCheck check;
    ProbeAnswer failure;
    const Socket s = connectTo(host, port, SOCK_STREAM, timeoutMs, &failure);
    if (!s.valid()) {
        check.detail = failure.detail;
        return check;
    }
    const ProbeAnswer prelogin = preloginExchange(s, timeoutMs);
    if (prelogin.kind != ProbeAnswer::Kind::Answered || prelogin.encryption == ServerEncryption::NotSupported) {
        check.detail = QStringLiteral("the server offers no encryption");
        return check;
    }
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_session_t session = nullptr;
    const auto release = qScopeGuard([&] {
        if (session)
            gnutls_deinit(session);
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
    });
    gnutls_certificate_allocate_credentials(&credentials);
    const int loaded = caFile.isEmpty()
                           ? gnutls_certificate_set_x509_system_trust(credentials)
                           : gnutls_certificate_set_x509_trust_file(credentials, QFile::encodeName(caFile).constData(),
                                                                    GNUTLS_X509_FMT_PEM);
    if (loaded <= 0) {
        check.detail = QStringLiteral("no authority could be read from the trust list");
        check.unknownAuthority = true;
    }
    gnutls_init(&session, GNUTLS_CLIENT);
    gnutls_priority_set_direct(session, "NORMAL:%COMPAT:-VERS-SSL3.0:-VERS-TLS1.0", nullptr);
    gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials);
    WrappedTransport transport{s.fd(), timeoutMs, QByteArray()};
    gnutls_transport_set_ptr(session, &transport);
    gnutls_transport_set_pull_function(session, &WrappedTransport::pull);
    gnutls_transport_set_push_function(session, &WrappedTransport::push);
    int rc;
    do {
        rc = gnutls_handshake(session);
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    if (rc != GNUTLS_E_SUCCESS) {
        check.detail = QString::fromUtf8(gnutls_strerror(rc));
        return check;
    }
    check.read = true;
    check.names = certificateNames(session);
    unsigned int status = 0;
    const QByteArray hostName = host.toUtf8();
    if (gnutls_certificate_verify_peers3(session, hostName.constData(), &status) != GNUTLS_E_SUCCESS)
        status = GNUTLS_CERT_INVALID;
    check.unknownAuthority = check.unknownAuthority || (status & GNUTLS_CERT_SIGNER_NOT_FOUND);
    check.otherName = status & GNUTLS_CERT_UNEXPECTED_OWNER;
    check.outOfDate = status & (GNUTLS_CERT_EXPIRED | GNUTLS_CERT_NOT_ACTIVATED);
    check.otherwiseInvalid = status != 0 && !check.unknownAuthority && !check.otherName && !check.outOfDate;
    return check;
}

namespace {

/// The port of @p instance in the browser's answer @p text ("ServerName;X;InstanceName;Y;
/// ...;tcp;PORT;;"), 0 when it gives none for that instance.
int portInAnswer(const QString &text, const QString &instance)
{
    const QStringList fields = text.split(u';');
    bool named = false;
    int port = 0;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        if (fields.at(i).compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
            named = fields.at(i + 1).compare(instance, Qt::CaseInsensitive) == 0;
        else if (fields.at(i).compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0)
            port = fields.at(i + 1).toInt();
    }
    return named && port > 0 && port <= 65535 ? port : 0;
}

} // namespace

ProbeAnswer instancePort(const QString &host, const QString &instance, int browserPort, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(browserPort);
    const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
    if (rc != 0)
        return answer(ProbeAnswer::Kind::Unreachable, QString::fromLocal8Bit(::gai_strerror(rc)));
    const std::unique_ptr<addrinfo, void (*)(addrinfo *)> release(found, ::freeaddrinfo);
    // Asked at every address of the host at once ("localhost" is 127.0.0.1 and ::1).
    std::vector<Socket> sockets;
    std::vector<pollfd> polls;
    for (addrinfo *a = found; a && sockets.size() < 8; a = a->ai_next) {
        Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (s.valid() && ::connect(s.fd(), a->ai_addr, a->ai_addrlen) == 0) {
            polls.push_back({s.fd(), POLLIN, 0});
            sockets.push_back(std::move(s));
        }
    }
    // CLNT_UCAST_INST: 0x04 and the instance name, ended by NUL.
    const QByteArray request = QByteArray(1, 0x04) + instance.toLocal8Bit() + QByteArray(1, 0);
    QElapsedTimer clock;
    clock.start();
    const int tries = 3;
    for (int attempt = 0; attempt < tries; ++attempt) {
        for (const pollfd &p : polls)
            if (p.fd >= 0)
                ::send(p.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        const int until = timeoutMs * (attempt + 1) / tries;
        for (;;) {
            const int left = until - int(clock.elapsed());
            if (left <= 0 || std::none_of(polls.begin(), polls.end(), [](const pollfd &p) { return p.fd >= 0; }))
                break;
            for (pollfd &p : polls)
                p.revents = 0;
            if (::poll(polls.data(), nfds_t(polls.size()), left) <= 0)
                continue;
            for (pollfd &p : polls) {
                if (p.fd < 0 || !(p.revents & (POLLIN | POLLERR)))
                    continue;
                char datagram[4096];
                const ssize_t got = ::recv(p.fd, datagram, sizeof datagram, 0);
                if (got < 0 && errno == ECONNREFUSED) {
                    p.fd = -1;  // nothing on UDP there: poll ignores it from now on
                    continue;
                }
                // SVR_RESP: 0x05, the length, then the text.
                if (got < 3 || quint8(datagram[0]) != 0x05)
                    continue;
                const QString text = QString::fromLocal8Bit(datagram + 3, int(got) - 3);
                const int port = portInAnswer(text, instance);
                if (port == 0)
                    return answer(ProbeAnswer::Kind::Garbled, text);
                ProbeAnswer a = answer(ProbeAnswer::Kind::Answered);
                a.port = port;
                return a;
            }
        }
    }
    return answer(ProbeAnswer::Kind::Silent);
}

} // namespace data
