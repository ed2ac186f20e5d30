#pragma once

#include <QByteArray>

#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

/// A man in the middle between a client and a TDS server, on a free 127.0.0.1 port: it
/// passes every byte on both ways and keeps them, except that it rewrites the ENCRYPTION
/// choice of the server's pre-login answer on each connection, in turn, to the next of the
/// answers it was given (0 "off", 1 "on", 2 "not supported"), as an attacker who can change
/// the traffic does to talk a client down to a login-only encryption.
class TdsMiddle
{
public:
    TdsMiddle(int serverPort, std::vector<quint8> answers);
    ~TdsMiddle();
    TdsMiddle(const TdsMiddle &) = delete;
    TdsMiddle &operator=(const TdsMiddle &) = delete;

    int port() const { return m_port; }
    /// Every byte that crossed, both ways, as it crossed.
    QByteArray crossed() const;
    int connections() const;

private:
    void acceptLoop();
    void relay(int client, int index);

    const int m_serverPort;
    const std::vector<quint8> m_answers;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    bool m_stopping = false;
    QByteArray m_crossed;
    int m_connections = 0;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
};

} // namespace testsupport
