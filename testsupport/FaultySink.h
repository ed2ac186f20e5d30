#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>

// A printer's network port that misbehaves as broken printers do, for tests of how a job's end
// is told: on 127.0.0.1, on a thread of its own, one connection at a time.

namespace testsupport {

class FaultySink
{
public:
    enum class Fault {
        None,        ///< reads every connection to its end, then closes it
        CloseAfter,  ///< closes the connection after @c bytes bytes, mid-job
        ResetAfter,  ///< resets the connection (RST) after @c bytes bytes
    };

    explicit FaultySink(Fault fault = Fault::None, qint64 bytes = 0);
    ~FaultySink();
    FaultySink(const FaultySink &) = delete;
    FaultySink &operator=(const FaultySink &) = delete;

    int port() const { return m_port; }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }
    /// Answers every @p query in the stream with @p answer, as a printer answers a status
    /// query (ZPL ~HS, TSPL <ESC>!?).
    void answer(const QByteArray &query, const QByteArray &answer);
    /// Waits @p ms after the fault's bytes before closing or resetting, as a printer that
    /// chokes on what it took a moment later.
    void pauseBeforeFault(int ms) { m_pauseMs = ms; }
    /// Behaves as a ZPL printer's host status does: each ~HS in the stream is answered with
    /// the three strings of its host status return, telling the formats (^XA…^XZ) received
    /// and not yet begun, and the labels left of the format printing (its ^PQ), while the
    /// formats print one label every @p msPerLabel; after @p paperAfter labels (-1: never)
    /// it is out of paper and prints no more.
    void emulateZplPrinter(int paperAfter = -1, int msPerLabel = 2);

    /// The bytes received so far on the connection being served (the last one, once it ended).
    QByteArray receiving() const;
    /// The bytes of each connection that ended, in order.
    QList<QByteArray> streams() const;
    /// Waits up to @p timeoutMs for at least @p count connections to end.
    QList<QByteArray> waitForStreams(int count, int timeoutMs = 30000) const;

private:
    void serve();
    void serveConnection(int connection);

    const Fault m_fault;
    const qint64 m_bytes;
    std::atomic<int> m_pauseMs{0};
    bool m_emulateZpl = false;
    int m_paperAfter = -1;
    int m_msPerLabel = 2;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex;
    QByteArray m_query;
    QByteArray m_answer;
    QList<QByteArray> m_streams;
    QByteArray m_receiving;
    std::thread m_thread;
};

} // namespace testsupport
