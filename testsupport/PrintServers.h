#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

// The printing stack for tests: a private CUPS scheduler, an LPrint server and socket sinks
// that stand for the printers' network ports, each on a free port of 127.0.0.1 with its state
// in a temporary folder of its own. Nothing of the system's printing is used or changed.
// Failures throw data::Failure with the tool's own output.

namespace testsupport {

/// A printer's network port (socket://127.0.0.1:PORT): accepts connections on a thread of
/// its own and keeps the bytes of each connection, up to its end, as one received stream.
class SocketSink
{
public:
    SocketSink();
    ~SocketSink();
    SocketSink(const SocketSink &) = delete;
    SocketSink &operator=(const SocketSink &) = delete;

    int port() const { return m_port; }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }

    /// The streams received so far, in the order their connections ended.
    QList<QByteArray> streams() const;
    /// Waits up to @p timeoutMs for at least @p count streams; returns the streams then.
    QList<QByteArray> waitForStreams(int count, int timeoutMs = 30000) const;
    /// Forgets the streams received so far.
    void clear();

private:
    void serve();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex;
    QList<QByteArray> m_streams;
    std::thread m_thread;
};

/// A CUPS scheduler of its own (cupsd in the foreground), with DefaultAuthType None so that
/// lpadmin works without a password. Clients reach it with CUPS_SERVER=server().
class CupsServer
{
public:
    /// True when cupsd and lpadmin are installed.
    static bool available();

    /// @p configuration: more lines of cupsd.conf (e.g. "PreserveJobHistory No").
    explicit CupsServer(const QByteArray &configuration = QByteArray());
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    /// lpadmin -p NAME -E -v DEVICE [-m MODEL] [OPTIONS...]; no model: a raw queue. For the
    /// model "everywhere" (a driverless printer) it returns once the queue has its driver.
    void addQueue(const QString &name, const QString &device, const QString &model = QString(),
                  const QStringList &options = {});
    /// Installs @p script as the backend of device URIs "SCHEME:…" of this server (a shell
    /// script that reads the job and writes CUPS's "STATE:" and "ERROR:" lines to stderr).
    void addBackend(const QString &scheme, const QByteArray &script);
    /// Runs one of the administration commands (cupsdisable, cupsreject, ...) on this server.
    QString admin(const QString &program, const QStringList &arguments);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

/// An LPrint server of its own: driverless IPP label printers at
/// ipp://localhost:PORT/ipp/print/NAME.
class LprintServer
{
public:
    static bool available();

    LprintServer();
    ~LprintServer();
    LprintServer(const LprintServer &) = delete;
    LprintServer &operator=(const LprintServer &) = delete;

    int port() const { return m_port; }
    /// lprint add: a printer NAME with the LPrint driver @p driver on @p device.
    void addPrinter(const QString &name, const QString &device, const QString &driver);
    QString printerUri(const QString &name) const
    {
        return QStringLiteral("ipp://localhost:%1/ipp/print/%2").arg(m_port).arg(name);
    }

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
