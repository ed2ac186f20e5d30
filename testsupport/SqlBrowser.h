#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

/// A scripted SQL Server Browser on a free UDP port of 127.0.0.1, on a thread of its own: it
/// answers a request for the instance @p instance (letter case ignored) with that instance's
/// TCP port, and a request for any other instance not at all, as the real one does. A silent
/// browser answers nothing.
class SqlBrowser
{
public:
    SqlBrowser(QString instance, int tcpPort, bool silent = false, int udpPort = 0);
    ~SqlBrowser();
    SqlBrowser(const SqlBrowser &) = delete;
    SqlBrowser &operator=(const SqlBrowser &) = delete;

    /// 0 when the port asked for could not be bound.
    int port() const { return m_port; }
    int requests() const { return m_requests; }

private:
    void serve();

    QString m_instance;
    int m_tcpPort;
    bool m_silent;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace testsupport
