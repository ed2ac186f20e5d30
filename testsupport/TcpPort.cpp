#include "testsupport/TcpPort.h"

#include "data/Failure.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

TcpPort::TcpPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0)
        throw std::runtime_error("no socket for a test port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close();
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
}

TcpPort::~TcpPort()
{
    close();
}

void TcpPort::listen()
{
    if (m_socket < 0 || ::listen(m_socket, 16) != 0)
        throw std::runtime_error("the test port cannot listen");
}

bool TcpPort::wasReached() const
{
    // A listening socket is readable while a completed connection waits to be accepted.
    pollfd entry{m_socket, POLLIN, 0};
    return m_socket >= 0 && ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}

void TcpPort::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

int listenOnLoopback(int &port, const char *server)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::listen(s, 16) != 0) {
        if (s >= 0)
            ::close(s);
        throw data::Failure(QStringLiteral("The %1 cannot listen on 127.0.0.1.").arg(QLatin1String(server)));
    }
    port = ntohs(address.sin_port);
    return s;
}

} // namespace testsupport
