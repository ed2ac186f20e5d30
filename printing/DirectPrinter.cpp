#include "printing/DirectPrinter.h"

#include "data/Failure.h"
#include "printing/PrinterDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace labels {

namespace {

/// Why a connection failed, in the clerk's words where the cause is a common one.
QString errorText(int error)
{
    switch (error) {
    case ECONNREFUSED: return QCoreApplication::translate("DirectPrinter", "the printer refused the connection");
    case ECONNRESET:
    case EPIPE: return QCoreApplication::translate("DirectPrinter", "the printer broke the connection off");
    case ETIMEDOUT: return QCoreApplication::translate("DirectPrinter", "the printer does not answer");
    case EHOSTUNREACH:
    case ENETUNREACH: return QCoreApplication::translate("DirectPrinter", "the printer's network cannot be reached");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

class Connection
{
public:
    explicit Connection(const DirectJob &job) : m_job(job), m_deadline(qint64(job.waitS) * 1000) {}
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool run()
    {
        if (!connect())
            return false;
        std::optional<QStringList> status;
        if (!m_job.driver->statusQuery.isEmpty()) {
            status = askStatus();
            if (m_cancelled)
                return false;
            if (status && !status->isEmpty())
                throw data::Failure::printerRefusal(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" cannot print now: %2. Nothing was sent.")
                        .arg(m_job.printer, status->join(QCoreApplication::translate("PrinterStatus", ", "))));
        }
        if (!send())
            return false;
        return awaitTaken(status.has_value());
    }

private:
    bool cancelled()
    {
        if (!m_cancelled && m_job.cancelled && m_job.cancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    /// Waits for @p events on the socket in slices, so that a cancel is seen: the events that
    /// came, 0 when the job's deadline (or @p until) passed first, -1 when cancelled.
    int wait(short events, QDeadlineTimer until)
    {
        for (;;) {
            if (cancelled())
                return -1;
            const qint64 left = std::min(until.remainingTime(), m_deadline.remainingTime());
            if (left <= 0)
                return 0;
            pollfd p{m_fd, events, 0};
            const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 100)));
            if (ready > 0)
                return p.revents;
            if (ready < 0 && errno != EINTR)
                return POLLERR;
        }
    }

    [[noreturn]] void fail(const QString &why)
    {
        const qint64 taken = takenBytes();
        const int labels = m_job.labelsWithin ? m_job.labelsWithin(taken) : 0;
        throw data::Failure(QCoreApplication::translate("DirectPrinter", "The printer \"%1\" did not take the whole job: %2. It had taken %3 of %4 bytes, "
                               "%5 of %6 labels.")
                                .arg(m_job.printer, why)
                                .arg(taken)
                                .arg(m_job.document.size())
                                .arg(labels)
                                .arg(m_job.labels));
    }

    int socketError()
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        return error;
    }

    /// The bytes of the document the printer acknowledged: written, less what still waits in
    /// the send queue. Bytes of the status queries are not counted.
    qint64 takenBytes()
    {
        int queued = 0;
        if (m_fd < 0 || ::ioctl(m_fd, SIOCOUTQ, &queued) != 0)
            queued = 0;
        return std::clamp<qint64>(m_written - queued, 0, m_job.document.size());
    }

    bool connect()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const QByteArray host = m_job.host.toUtf8();
        const QByteArray port = QByteArray::number(m_job.port);
        if (const int error = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); error != 0)
            throw data::Failure(QCoreApplication::translate("DirectPrinter", "The printer \"%1\" cannot be reached: %2. Nothing was sent.")
                                    .arg(m_job.printer, QString::fromLocal8Bit(::gai_strerror(error))));
        int lastError = ETIMEDOUT;
        for (addrinfo *a = found; a && m_fd < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0)
                continue;
            m_fd = fd;
            if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
                break;
            lastError = errno;
            if (errno == EINPROGRESS) {
                const int ready = wait(POLLOUT, m_deadline);
                if (ready < 0) {
                    ::freeaddrinfo(found);
                    return false;
                }
                lastError = ready == 0 ? ETIMEDOUT : socketError();
                if (ready != 0 && lastError == 0)
                    break;
            }
            ::close(fd);
            m_fd = -1;
        }
        ::freeaddrinfo(found);
        if (m_fd < 0)
            throw data::Failure(QCoreApplication::translate("DirectPrinter", "The printer \"%1\" cannot be reached: %2. Nothing was sent.")
                                    .arg(m_job.printer, errorText(lastError)));
        return true;
    }

    /// Reads what the printer sent; false at its end of the connection.
    bool readAnswer()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                m_answer.append(buffer, qsizetype(n));
                continue;
            }
            if (n == 0)
                return false;
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return true;
            fail(errorText(errno));
        }
    }

    void writeAll(const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n > 0) {
                at += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                fail(errorText(errno));
            if (wait(POLLOUT, m_deadline) <= 0)
                return;
        }
    }

    /// The printer's answer to the status query, or nothing when it gave none within a second.
    std::optional<QStringList> askStatus()
    {
        writeAll(m_job.driver->statusQuery);
        const QDeadlineTimer second(1000);
        while (!second.hasExpired()) {
            const int ready = wait(POLLIN, second);
            if (ready <= 0)
                return std::nullopt;
            if (!readAnswer())
                fail(QCoreApplication::translate("DirectPrinter", "the printer closed the connection"));
            if (auto status = m_job.driver->readStatus(m_answer))
                return status;
        }
        return std::nullopt;
    }

    bool send()
    {
        constexpr qsizetype chunk = 16 * 1024;
        const QByteArray &document = m_job.document;
        qint64 reported = -1;
        while (m_written < document.size()) {
            const ssize_t n = ::send(m_fd, document.constData() + m_written,
                                     size_t(std::min<qint64>(chunk, document.size() - m_written)), MSG_NOSIGNAL);
            if (n > 0) {
                m_written += n;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                fail(errorText(errno));
            } else {
                const int ready = wait(POLLOUT, m_deadline);
                if (ready < 0)
                    return false;
                if (ready == 0)
                    fail(QCoreApplication::translate("DirectPrinter", "the printer took nothing more within %n second(s)", nullptr, m_job.waitS));
                if (ready & (POLLERR | POLLHUP))
                    fail(errorText(socketError() ? socketError() : ECONNRESET));
            }
            if (m_job.progress && takenBytes() != reported)
                m_job.progress(reported = takenBytes());
        }
        return true;
    }

    /// After the last byte: the printer's answer to one more status query (when it answered
    /// the first), or its close of the connection after ours.
    bool awaitTaken(bool answersStatus)
    {
        const qsizetype before = m_answer.size();
        if (answersStatus)
            writeAll(m_job.driver->statusQuery);
        ::shutdown(m_fd, SHUT_WR);
        for (;;) {
            const int ready = wait(POLLIN, m_deadline);
            if (ready < 0)
                return false;
            // Every byte left the computer, but a port that never accepted the connection
            // takes bytes too, into the queue of connections no one serves.
            if (ready == 0)
                throw data::Failure(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" did not confirm the job within %n second(s): "
                                                                 "all %2 bytes of its %3 labels were sent, but whether "
                                                                 "the printer took them is not known.",
                                                nullptr, m_job.waitS)
                        .arg(m_job.printer)
                        .arg(m_job.document.size())
                        .arg(m_job.labels));
            const bool open = readAnswer();
            if (!open || (answersStatus && m_job.driver->readStatus(m_answer.mid(before)))) {
                m_written = m_job.document.size();
                if (m_job.progress)
                    m_job.progress(m_written);
                return true;
            }
        }
    }

    const DirectJob &m_job;
    QDeadlineTimer m_deadline;
    int m_fd = -1;
    qint64 m_written = 0;
    QByteArray m_answer;
    bool m_cancelled = false;
};

} // namespace

void parseDirectAddress(const QString &printer, QString *host, quint16 *port)
{
    const QUrl url(printer);
    if (!url.isValid() || url.host().isEmpty() || url.port(9100) <= 0)
        throw data::Failure::printerRefusal(
            QCoreApplication::translate("Printing", "The printer address \"%1\" is not of the form socket://host:port.").arg(printer));
    *host = url.host();
    *port = quint16(url.port(9100));
}

bool sendDirect(const DirectJob &job)
{
    Connection connection(job);
    return connection.run();
}

} // namespace labels
