/*
 * Answers instance lookups over UDP on the loopback address, so that a client can find a test
 * server's TCP port. The constructor binds the socket and starts the thread, which polls, reads
 * one datagram at a time and replies to its sender. The stop flag and the request counter are
 * atomic because both threads use them.
 */
#include "testsupport/SqlBrowser.h"

#include <QByteArray>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

SqlBrowser::SqlBrowser(QString instance, int tcpPort, bool silent, int udpPort)
    : m_instance(std::move(instance)), m_tcpPort(tcpPort), m_silent(silent)
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(udpPort));
    socklen_t length = sizeof address;
    // getsockname() reads back the port the system picked when udpPort is 0. On failure no thread
    // starts and port() stays 0.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

SqlBrowser::~SqlBrowser()
{
    // The thread must have ended before the socket it polls is closed.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

void SqlBrowser::serve()
{
    while (!m_stopping) {
        // The 50 ms timeout bounds how long the destructor waits for the loop to see the flag.
        pollfd p{m_socket, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char request[512];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(m_socket, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (got < 1)
            continue;
        // Counted before the checks below, so ignored requests count too.
        ++m_requests;
        // CLNT_UCAST_INST: 0x04, then the instance name, ended by NUL.
        if (m_silent || request[0] != 0x04)
            continue;
        const QString asked = QString::fromLatin1(request + 1, int(qstrnlen(request + 1, size_t(got) - 1)));
        if (asked.compare(m_instance, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray text = "ServerName;KALVEX-TDS;InstanceName;" + m_instance.toUpper().toLatin1()
                                + ";IsClustered;No;Version;16.0.1000.6;tcp;" + QByteArray::number(m_tcpPort) + ";;";
        // The reply is 0x05, the text length as two little-endian bytes, then the text: 300 bytes
        // give 0x2C 0x01.
        char header[3] = {0x05, 0, 0};
        qToLittleEndian(quint16(text.size()), header + 1);
        const QByteArray answer = QByteArray(header, 3) + text;
        ::sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), length);
    }
}

} // namespace testsupport
