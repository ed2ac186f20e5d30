#include "testsupport/FaultySink.h"

#include "testsupport/TcpPort.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {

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
        if (m_fault != Fault::None && stream.size() >= m_bytes) {
            if (m_fault == Fault::ResetAfter) {
                // A close with unread data and no linger sends RST, as a printer that crashes.
                const linger reset{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
            ended = true;
        }
        QMutexLocker lock(&m_mutex);
        if (m_query.isEmpty())
            continue;
        for (qsizetype at; (at = stream.indexOf(m_query, answered)) >= 0;) {
            answered = at + m_query.size();
            if (::write(connection, m_answer.constData(), size_t(m_answer.size())) < 0)
                break;
        }
    }
    ::close(connection);
    QMutexLocker lock(&m_mutex);
    m_streams.append(stream);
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
