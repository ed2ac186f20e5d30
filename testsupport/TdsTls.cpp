/*
 * Runs the server side of a TLS connection over an already connected socket, with GnuTLS doing the
 * cryptography and the pull and push callbacks moving its records. During the handshake each
 * record flight travels inside TDS packets with an 8-byte header; once handshake() returns,
 * records go over the socket bare. So handshake() has to come first, then receive() and send().
 * The callbacks and the public methods share one Session, whose wrapped flag selects the framing.
 */
#include "testsupport/TdsTls.h"

#include <QtEndian>

#include <gnutls/gnutls.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>

namespace testsupport {

struct TdsTls::Session
{
    int socket = -1;
    // Gets the bytes as they came off the socket, still encrypted and with packet headers
    // included.
    std::function<void(const char *, size_t)> received;
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_session_t tls = nullptr;
    bool wrapped = true;      ///< records inside pre-login packets (the handshake)
    QByteArray pending;       ///< of the wrapped records, not yet taken by GnuTLS
    quint8 packetId = 0;

    // Reads exactly n bytes, looping because recv may deliver fewer; false means the peer closed
    // or the read failed.
    bool readRaw(char *into, size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(socket, into, n, 0);
            if (got <= 0)
                return false;
            received(into, size_t(got));
            into += got;
            n -= size_t(got);
        }
        return true;
    }

    static ssize_t pull(gnutls_transport_ptr_t self, void *data, size_t size)
    {
        auto *s = static_cast<Session *>(self);
        if (!s->wrapped) {
            const ssize_t got = ::recv(s->socket, data, size, 0);
            if (got > 0)
                s->received(static_cast<const char *>(data), size_t(got));
            return got;
        }
        // A packet with a header but no payload (length 8) leaves pending empty, so the loop reads
        // the next one. Returning 0 tells GnuTLS that the stream has ended.
        while (s->pending.isEmpty()) {
            char header[8];
            if (!s->readRaw(header, 8))
                return 0;
            // The length is big-endian and counts the header: 108 means 100 payload bytes follow.
            const quint16 length = qFromBigEndian<quint16>(header + 2);
            if (length < 8)
                return 0;
            QByteArray payload(length - 8, Qt::Uninitialized);
            if (!s->readRaw(payload.data(), size_t(payload.size())))
                return 0;
            s->pending = payload;
        }
        // GnuTLS may ask for less than a packet holds: taking 5 of 100 bytes leaves 95 in pending
        // for the next call.
        const size_t n = std::min(size, size_t(s->pending.size()));
        std::memcpy(data, s->pending.constData(), n);
        s->pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }

    static ssize_t push(gnutls_transport_ptr_t self, const void *data, size_t size)
    {
        auto *s = static_cast<Session *>(self);
        QByteArray out;
        if (s->wrapped) {
            // The id is raised before use, so the first packet carries 1, and 255 is followed by
            // 0.
            char header[8] = {0x12, 0x01, 0, 0, 0, 0, char(++s->packetId), 0};
            qToBigEndian(quint16(size + 8), header + 2);
            out = QByteArray(header, 8);
        }
        out.append(static_cast<const char *>(data), qsizetype(size));
        const char *p = out.constData();
        qsizetype left = out.size();
        while (left > 0) {
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end
            // the whole test process.
            const ssize_t sent = ::send(s->socket, p, size_t(left), MSG_NOSIGNAL);
            if (sent <= 0)
                return -1;
            p += sent;
            left -= sent;
        }
        return ssize_t(size);
    }
};

TdsTls::TdsTls(int socket, const QString &certificateFile, const QString &keyFile,
               std::function<void(const char *, size_t)> received)
    : m_session(std::make_unique<Session>())
{
    Session &s = *m_session;
    s.socket = socket;
    s.received = std::move(received);
    if (gnutls_certificate_allocate_credentials(&s.credentials) != GNUTLS_E_SUCCESS
        || gnutls_certificate_set_x509_key_file(s.credentials, certificateFile.toLocal8Bit().constData(),
                                                keyFile.toLocal8Bit().constData(), GNUTLS_X509_FMT_PEM)
               != GNUTLS_E_SUCCESS)
        throw std::runtime_error("the test server's certificate or key cannot be read");
    gnutls_init(&s.tls, GNUTLS_SERVER);
    // TLS 1.2: a 1.3 server sends its session tickets after the handshake, still wrapped,
    // when the client already reads plain records.
    gnutls_priority_set_direct(s.tls, "NORMAL:-VERS-TLS1.3", nullptr);
    gnutls_credentials_set(s.tls, GNUTLS_CRD_CERTIFICATE, s.credentials);
    // The callbacks get this pointer back as self; the Session lives on the heap, so its address
    // stays fixed.
    gnutls_transport_set_ptr(s.tls, &s);
    gnutls_transport_set_pull_function(s.tls, &Session::pull);
    gnutls_transport_set_push_function(s.tls, &Session::push);
}

TdsTls::~TdsTls()
{
    // The session goes first, because it refers to the credentials.
    if (m_session->tls)
        gnutls_deinit(m_session->tls);
    if (m_session->credentials)
        gnutls_certificate_free_credentials(m_session->credentials);
}

bool TdsTls::handshake(const QByteArray &firstPayload)
{
    // The caller has already read the first packet, so its payload is queued for pull() to hand
    // out before touching the socket.
    m_session->pending = firstPayload;
    int rc;
    do {
        rc = gnutls_handshake(m_session->tls);
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    // From here both callbacks use bare records.
    m_session->wrapped = false;
    m_session->pending.clear();
    return rc == GNUTLS_E_SUCCESS;
}

size_t TdsTls::receive(char *into, size_t n)
{
    for (;;) {
        const ssize_t got = gnutls_record_recv(m_session->tls, into, n);
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED)
            continue;
        // A close by the peer and a fatal error both come back as 0.
        return got > 0 ? size_t(got) : 0;
    }
}

bool TdsTls::send(const char *data, size_t n)
{
    while (n > 0) {
        const ssize_t sent = gnutls_record_send(m_session->tls, data, n);
        // GnuTLS expects an interrupted send to be repeated with the same data and size, so
        // neither is advanced here.
        if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        n -= size_t(sent);
    }
    return true;
}

} // namespace testsupport
