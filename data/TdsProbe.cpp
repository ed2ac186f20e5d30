/*
 * Works out what a server says before any login. instancePort asks the SQL Server Browser over UDP
 * which TCP port an instance listens on, and preloginAnswer reads the encryption choice from a
 * pre-login payload that the caller already holds. Both report through a ProbeAnswer, whose kind
 * tells whether port or encryption holds a result; they share no state.
 */
#include "data/TdsProbe.h"

#include "data/TdsIo.h"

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

using tds::Socket;
using tds::connectTo;

ProbeAnswer preloginAnswer(const QByteArray &payload)
{
    const std::optional<quint8> encryption = tds::preloginOption(payload, tds::optionEncryption);
    // The range check comes before the cast, so that only 0 to 3 become a ServerEncryption.
    if (!encryption || *encryption > 3)
        return ProbeAnswer::of(ProbeAnswer::Kind::Garbled, QStringLiteral("a pre-login answer without its encryption choice"));
    ProbeAnswer a = ProbeAnswer::of(ProbeAnswer::Kind::Answered);
    a.encryption = ServerEncryption(*encryption);
    return a;
}

namespace {

/// The port of @p instance in the browser's answer @p text ("ServerName;X;InstanceName;Y;
/// ...;tcp;PORT;;"), 0 when it gives none for that instance.
int portInAnswer(const QString &text, const QString &instance)
{
    // Names and values alternate, so "InstanceName;SALES;tcp;1433;;" is read as pairs, and asking
    // for sales gives 1433. Text that is no number turns into 0 and so counts as no port.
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
        return ProbeAnswer::of(ProbeAnswer::Kind::Unreachable, QString::fromLocal8Bit(::gai_strerror(rc)));
    const std::unique_ptr<addrinfo, void (*)(addrinfo *)> release(found, ::freeaddrinfo);
    // Asked at every address of the host at once ("localhost" is 127.0.0.1 and ::1).
    std::vector<Socket> sockets;
    std::vector<pollfd> polls;
    for (addrinfo *a = found; a && sockets.size() < 8; a = a->ai_next) {
        Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        // Connecting a UDP socket sends nothing, but it limits recv to that address and lets a
        // refusal come back as ECONNREFUSED. polls holds only the numbers; sockets owns the
        // descriptors and keeps them open.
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
        // Datagrams can get lost, so the request goes out up to three times within the whole
        // limit: with 3000 ms the rounds end at 1000, 2000 and 3000 ms.
        const int until = timeoutMs * (attempt + 1) / tries;
        for (;;) {
            const int left = until - int(clock.elapsed());
            // When every address has refused, the wait ends at once and the result is Silent
            // without using up the time.
            if (left <= 0 || std::none_of(polls.begin(), polls.end(), [](const pollfd &p) { return p.fd >= 0; }))
                break;
            for (pollfd &p : polls)
                p.revents = 0;
            if (::poll(polls.data(), nfds_t(polls.size()), left) <= 0)
                continue;
            for (pollfd &p : polls) {
                // POLLERR is let through because recv is what fetches the refusal.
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
                // The first well-formed answer decides, even when it has no port for the instance;
                // its text then goes back as the detail.
                if (port == 0)
                    return ProbeAnswer::of(ProbeAnswer::Kind::Garbled, text);
                ProbeAnswer a = ProbeAnswer::of(ProbeAnswer::Kind::Answered);
                a.port = port;
                return a;
            }
        }
    }
    return ProbeAnswer::of(ProbeAnswer::Kind::Silent);
}

} // namespace data
