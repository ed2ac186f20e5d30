#pragma once

namespace testsupport {

/// A TCP port on 127.0.0.1 held by a socket of this process, chosen by the system. Until
/// listen() nothing listens, so a connection to the port is refused; after listen() the kernel
/// completes connections into the backlog but nobody ever reads or answers. Closed on
/// destruction.
class TcpPort
{
public:
    TcpPort();
    ~TcpPort();
    TcpPort(const TcpPort &) = delete;
    TcpPort &operator=(const TcpPort &) = delete;

    int port() const { return m_port; }
    void listen();
    /// True when a connection has reached the listening port (it waits in the backlog).
    bool wasReached() const;
    void close();

private:
    int m_socket = -1;
    int m_port = 0;
};

/// A socket listening on 127.0.0.1, on a port the system chooses (written to @p port), for the
/// test's own servers that accept() on it; throws data::Failure naming @p server when it cannot.
int listenOnLoopback(int &port, const char *server);

} // namespace testsupport
