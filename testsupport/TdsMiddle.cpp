#include "testsupport/TdsMiddle.h"

#include "testsupport/TcpPort.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

TdsMiddle::TdsMiddle(int serverPort, std::vector<quint8> answers)
    : m_serverPort(serverPort), m_answers(std::move(answers))
{
    m_listener = listenOnLoopback(m_port, "TdsMiddle");
    m_acceptor = std::thread([this] { acceptLoop(); });
}

TdsMiddle::~TdsMiddle()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    for (std::thread &t : m_threads)
        t.join();
    ::close(m_listener);
    for (const int fd : m_sockets)
        ::close(fd);
}

QByteArray TdsMiddle::crossed() const
{
    const std::lock_guard lock(m_mutex);
    return m_crossed;
}

int TdsMiddle::connections() const
{
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

void TdsMiddle::acceptLoop()
{
    for (;;) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        const std::lock_guard lock(m_mutex);
        if (client < 0 || m_stopping) {
            if (client >= 0)
                ::close(client);
            return;
        }
        m_sockets.push_back(client);
        const int index = m_connections++;
        m_threads.emplace_back([this, client, index] { relay(client, index); });
    }
}

void TdsMiddle::relay(int client, int index)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    {
        const std::lock_guard lock(m_mutex);
        m_sockets.push_back(server);
        if (m_stopping)
            return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(m_serverPort));
    if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::shutdown(client, SHUT_RDWR);
        return;
    }
    const quint8 answer = m_answers.empty() ? 1 : m_answers[size_t(index) % m_answers.size()];
    QByteArray fromServer;  // until the pre-login answer is rewritten
    bool rewritten = false;
    char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            return;
        for (int side = 0; side < 2; ++side) {
            if (!fds[side].revents)
                continue;
            const ssize_t n = ::recv(fds[side].fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::shutdown(client, SHUT_RDWR);
                ::shutdown(server, SHUT_RDWR);
                return;
            }
            QByteArray bytes(buffer, int(n));
            if (side == 1 && !rewritten) {
                // The first packet from the server is its pre-login answer: its options list
                // (token, offset, length) names where the ENCRYPTION byte stands.
                fromServer += bytes;
                if (fromServer.size() < 8 || fromServer.size() < qFromBigEndian<quint16>(fromServer.constData() + 2))
                    continue;
                for (int at = 8; at + 5 <= fromServer.size() && quint8(fromServer.at(at)) != 0xff; at += 5)
                    if (const int where = 8 + qFromBigEndian<quint16>(fromServer.constData() + at + 1);
                        fromServer.at(at) == 0x01 && where < fromServer.size())
                        fromServer[where] = char(answer);
                bytes = fromServer;
                rewritten = true;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_crossed += bytes;
            }
            const int to = side == 0 ? server : client;
            for (qsizetype sent = 0; sent < bytes.size();) {
                const ssize_t s = ::send(to, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (s <= 0)
                    return;
                sent += s;
            }
        }
    }
}

} // namespace testsupport
