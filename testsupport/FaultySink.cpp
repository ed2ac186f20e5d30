#include "testsupport/FaultySink.h"

#include "testsupport/TcpPort.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <memory>

namespace testsupport {

namespace {

/// A ZPL printer's receive buffer and print engine, as its host status tells them.
class ZplPrinterModel
{
public:
    ZplPrinterModel(int paperAfter, int msPerLabel) : m_paperAfter(paperAfter), m_msPerLabel(std::max(1, msPerLabel)) {}

    /// Takes the stream received so far; returns the answers due for the ~HS in its new part.
    QByteArray take(const QByteArray &stream)
    {
        QByteArray answers;
        for (;;) {
            const qsizetype end = stream.indexOf("^XZ", m_scanned);
            const qsizetype query = stream.indexOf("~HS", m_scanned);
            if (end < 0 && query < 0)
                break;
            if (end >= 0 && (query < 0 || end < query)) {
                const QByteArray format = stream.mid(m_formatStart, end - m_formatStart);
                static const QRegularExpression copies(QStringLiteral("\\^PQ(\\d+)"));
                const QRegularExpressionMatch match = copies.match(QString::fromLatin1(format));
                advance();
                if (m_waiting.empty() && m_current == 0)
                    m_clock.restart();
                m_waiting.push_back(match.hasMatch() ? match.captured(1).toInt() : 1);
                m_scanned = m_formatStart = end + 3;
            } else {
                advance();
                answers += status();
                m_scanned = query + 3;
            }
        }
        return answers;
    }

private:
    /// Prints the labels whose time has come.
    void advance()
    {
        if (!m_clock.isValid())
            m_clock.start();
        qint64 due = m_clock.elapsed() / m_msPerLabel;
        while (due > 0 && !paperOut() && (m_current > 0 || !m_waiting.empty())) {
            if (m_current == 0) {
                m_current = m_waiting.front();
                m_waiting.pop_front();
                continue;
            }
            --m_current;
            ++m_printed;
            --due;
            m_clock.restart();
        }
        if (m_current == 0 && m_waiting.empty())
            m_clock.restart();
    }

    bool paperOut() const { return m_paperAfter >= 0 && m_printed >= m_paperAfter; }

    QByteArray status() const
    {
        return "\x02" "030," + QByteArray(paperOut() ? "1" : "0") + ",0,0240,"
            + QByteArray::number(int(m_waiting.size())).rightJustified(3, '0') + ",0,0,0,000,0,0,0\x03\r\n"
            "\x02" "001,0,0,0,1,2,6,0," + QByteArray::number(m_current).rightJustified(8, '0') + ",1,000\x03\r\n"
            "\x02" "1234,0\x03\r\n";
    }

    const int m_paperAfter;
    const int m_msPerLabel;
    std::deque<int> m_waiting;
    int m_current = 0;
    int m_printed = 0;
    qsizetype m_scanned = 0;
    qsizetype m_formatStart = 0;
    QElapsedTimer m_clock;
};

} // namespace

FaultySink::FaultySink(Fault fault, qint64 bytes) : m_fault(fault), m_bytes(bytes)
{
    m_socket = listenOnLoopback(m_port, "faulty sink");
    m_thread = std::thread([this] { serve(); });
}

FaultySink::~FaultySink()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
}

void FaultySink::answer(const QByteArray &query, const QByteArray &answer)
{
    QMutexLocker lock(&m_mutex);
    m_query = query;
    m_answer = answer;
}

void FaultySink::emulateZplPrinter(int paperAfter, int msPerLabel)
{
    QMutexLocker lock(&m_mutex);
    m_emulateZpl = true;
    m_paperAfter = paperAfter;
    m_msPerLabel = msPerLabel;
}

void FaultySink::serve()
{
    while (!m_stop) {
        pollfd listening{m_socket, POLLIN, 0};
        if (::poll(&listening, 1, 100) <= 0)
            continue;
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection >= 0)
            serveConnection(connection);
    }
}

void FaultySink::serveConnection(int connection)
{
    QByteArray stream;
    qsizetype answered = 0;  // where the search for the next query goes on
    char buffer[4096];
    bool ended = false;
    std::unique_ptr<ZplPrinterModel> printer;
    {
        QMutexLocker lock(&m_mutex);
        if (m_emulateZpl)
            printer = std::make_unique<ZplPrinterModel>(m_paperAfter, m_msPerLabel);
        m_receiving.clear();
    }
    while (!m_stop && !ended) {
        pollfd reading{connection, POLLIN, 0};
        const int ready = ::poll(&reading, 1, 100);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        qint64 room = sizeof buffer;
        if (m_fault != Fault::None)
            room = std::min<qint64>(room, m_bytes - stream.size());
        const ssize_t n = ::read(connection, buffer, size_t(room));
        if (n <= 0)
            break;
        stream.append(buffer, qsizetype(n));
        {
            QMutexLocker lock(&m_mutex);
            m_receiving.append(buffer, qsizetype(n));
        }
        if (m_fault != Fault::None && stream.size() >= m_bytes) {
            if (m_pauseMs > 0)
                QThread::msleep(m_pauseMs);
            if (m_fault == Fault::ResetAfter) {
                // A close with unread data and no linger sends RST, as a printer that crashes.
                const linger reset{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
            ended = true;
        }
        if (printer) {
            const QByteArray answers = printer->take(stream);
            if (!answers.isEmpty() && ::send(connection, answers.constData(), size_t(answers.size()), MSG_NOSIGNAL) < 0)
                break;
            continue;
        }
        QMutexLocker lock(&m_mutex);
        if (m_query.isEmpty())
            continue;
        for (qsizetype at; (at = stream.indexOf(m_query, answered)) >= 0;) {
            answered = at + m_query.size();
            if (::send(connection, m_answer.constData(), size_t(m_answer.size()), MSG_NOSIGNAL) < 0)
                break;
        }
    }
    ::close(connection);
    QMutexLocker lock(&m_mutex);
    m_streams.append(stream);
}

QByteArray FaultySink::receiving() const
{
    QMutexLocker lock(&m_mutex);
    return m_receiving;
}

QList<QByteArray> FaultySink::streams() const
{
    QMutexLocker lock(&m_mutex);
    return m_streams;
}

QList<QByteArray> FaultySink::waitForStreams(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QList<QByteArray> received = streams();
        if (received.size() >= count || deadline.hasExpired())
            return received;
        QThread::msleep(50);
    }
}

} // namespace testsupport
