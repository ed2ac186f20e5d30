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
#include <netinet/in.h>
#include <netinet/tcp.h>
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
    explicit Connection(const DirectJob &job) : m_job(job), m_deadline(waitTime()) {}
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool run()
    {
        // Nothing connects before the first label is ready: a run refused while its labels
        // are made leaves the printer untouched.
        if (!m_job.nextPiece(&m_first))
            return !cancelled();
        if (cancelled() || !connect())
            return false;
        std::optional<QStringList> status;
        if (!m_job.driver->statusQuery.isEmpty()) {
            status = askStatus(QDeadlineTimer(1000), true);
            if (m_cancelled)
                return false;
            if (status && !status->isEmpty())
                throw data::Failure::printerRefusal(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" cannot print now: %2. Nothing was sent.")
                        .arg(m_job.printer, status->join(QCoreApplication::translate("PrinterStatus", ", "))));
            m_queryBytes = m_sentBytes;
        }
        if (!send())
            return false;
        if (status && m_job.driver->readQueue)
            return awaitPrinted();
        return awaitTaken(status.has_value());
    }

private:
    enum class Read { Open, Closed, Overflow };

    QDeadlineTimer waitTime() const { return QDeadlineTimer(qint64(m_job.waitS) * 1000); }

    bool cancelled()
    {
        if (!m_cancelled && m_job.cancelled && m_job.cancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    /// Waits for @p events on the socket in slices, so that a cancel is seen and the bytes the
    /// printer takes meanwhile are told: the events that came, 0 when the printer's deadline
    /// (or @p until) passed first, -1 when cancelled.
    int wait(short events, QDeadlineTimer until)
    {
        for (;;) {
            if (cancelled())
                return -1;
            noteTaken();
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

    /// Sleeps @p ms in slices; false when cancelled meanwhile.
    bool pause(int ms)
    {
        const QDeadlineTimer until(ms);
        while (!until.hasExpired()) {
            if (cancelled())
                return false;
            noteTaken();
            ::poll(nullptr, 0, int(std::clamp<qint64>(until.remainingTime(), 1, 50)));
        }
        return !cancelled();
    }

    /// "It had acknowledged N bytes, the commands of A of B labels": what the printer took
    /// before the job went wrong.
    QString takenText() const
    {
        const int labels = m_job.labelsWithin ? m_job.labelsWithin(m_taken) : 0;
        return QCoreApplication::translate("DirectPrinter", "It had acknowledged %1 bytes, the commands of %2 of %3 labels; "
                                                            "what it took may not all have printed.")
            .arg(m_taken)
            .arg(labels)
            .arg(m_job.labels());
    }

    [[noreturn]] void fail(const QString &why)
    {
        throw data::Failure(QCoreApplication::translate("DirectPrinter", "The printer \"%1\" did not take the whole job: %2. %3")
                                .arg(m_job.printer, why, takenText()));
    }

    int socketError()
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        return error;
    }

    /// Brings the bytes of the document the printer acknowledged up to date: written, less
    /// what still waits in the send queue; bytes of the status queries are not counted. Once
    /// the connection is gone its queue is empty and says nothing, so the last count stands.
    void noteTaken()
    {
        if (m_fd < 0 || m_written == 0)
            return;
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state == TCP_CLOSE)
            return;
        int queued = 0;
        if (::ioctl(m_fd, SIOCOUTQ, &queued) != 0)
            return;
        const qint64 taken = std::clamp<qint64>(m_sentBytes - m_queryBytes - queued, 0, m_written);
        if (taken <= m_taken)
            return;
        m_taken = taken;
        // The printer is taking the job: its time to take the rest starts again.
        m_deadline = waitTime();
        if (m_job.progress)
            m_job.progress(m_taken);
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

    /// Reads what the printer sent, up to a little more than the longest answer there is.
    Read readAnswer()
    {
        char buffer[512];
        for (;;) {
            if (m_answer.size() > maxStatusAnswerBytes)
                return Read::Overflow;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                m_answer.append(buffer, qsizetype(n));
                continue;
            }
            if (n == 0)
                return Read::Closed;
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return Read::Open;
            fail(errorText(errno));
        }
    }

    /// Writes @p bytes whole; false when cancelled first.
    bool writeAll(const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n > 0) {
                at += n;
                m_sentBytes += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                fail(errorText(errno));
            const int ready = wait(POLLOUT, m_deadline);
            if (ready < 0)
                return false;
            if (ready == 0)
                fail(QCoreApplication::translate("DirectPrinter", "the printer took nothing more within %n second(s)", nullptr, m_job.waitS));
        }
        return true;
    }

    /// The printer's answer to the status query, or nothing when it gave none by @p until (or
    /// the job was cancelled). An answer longer than any status answer is refused: before the
    /// job (@p beforeJob) as a printer refusal, nothing sent, afterwards as a failure.
    std::optional<QStringList> askStatus(QDeadlineTimer until, bool beforeJob)
    {
        m_answer.clear();
        if (!writeAll(m_job.driver->statusQuery))
            return std::nullopt;
        for (;;) {
            const int ready = wait(POLLIN, until);
            if (ready <= 0)
                return std::nullopt;
            switch (readAnswer()) {
            case Read::Open:
                break;
            case Read::Closed:
                fail(QCoreApplication::translate("DirectPrinter", "the printer closed the connection"));
            case Read::Overflow:
                if (beforeJob)
                    throw data::Failure::printerRefusal(
                        QCoreApplication::translate("DirectPrinter", "The printer \"%1\" answers its status query with more than %2 bytes, "
                                                                     "which no %3 printer does. Nothing was sent.")
                            .arg(m_job.printer)
                            .arg(maxStatusAnswerBytes)
                            .arg(m_job.driver->title));
                throw data::Failure(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" answered a status query after the job with more than "
                                                                 "%2 bytes, which no %3 printer does; whether its %4 labels printed is not known.")
                        .arg(m_job.printer)
                        .arg(maxStatusAnswerBytes)
                        .arg(m_job.driver->title)
                        .arg(m_job.labels()));
            }
            if (auto status = m_job.driver->readStatus(m_answer))
                return status;
        }
    }

    bool send()
    {
        constexpr qsizetype chunk = 16 * 1024;
        QByteArray piece = std::move(m_first);
        qsizetype at = 0;
        for (;;) {
            if (at >= piece.size()) {
                if (cancelled())
                    return false;
                if (!m_job.nextPiece(&piece))
                    return !cancelled();
                at = 0;
                // The time the piece took to make is not the printer's.
                m_deadline = waitTime();
                continue;
            }
            const ssize_t n = ::send(m_fd, piece.constData() + at, size_t(std::min<qint64>(chunk, piece.size() - at)), MSG_NOSIGNAL);
            if (n > 0) {
                at += n;
                m_written += n;
                m_sentBytes += n;
                noteTaken();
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
        }
    }

    /// After the last byte, for a printer whose status answer tells what it holds: asked again
    /// and again until it holds no label (every label printed), a fault stops it (the labels
    /// it holds did not print), or it prints nothing for the printer's wait.
    bool awaitPrinted()
    {
        int reported = -1;
        QDeadlineTimer idle = waitTime();
        for (;;) {
            // While it prints, the printer takes no bytes: only its answer is waited for.
            m_deadline = waitTime();
            const std::optional<QStringList> status = askStatus(QDeadlineTimer(5000), false);
            if (m_cancelled)
                return false;
            const std::optional<PrinterQueue> queue = status ? m_job.driver->readQueue(m_answer) : std::nullopt;
            if (!queue)
                throw data::Failure(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" took all %2 bytes of its %3 labels, but then gave no "
                                                                 "status answer that tells what it printed, so whether they printed is not known.")
                        .arg(m_job.printer)
                        .arg(m_written)
                        .arg(m_job.labels()));
            const int held = m_job.labelsOfLastFormats ? m_job.labelsOfLastFormats(queue->formatsWaiting) : 0;
            const int unprinted = std::clamp(queue->labelsRemaining + held, 0, m_job.labels());
            const int printed = m_job.labels() - unprinted;
            if (printed != reported) {
                reported = printed;
                idle = waitTime();
                if (m_job.printed)
                    m_job.printed(printed);
            }
            if (unprinted == 0) {
                m_taken = m_written;
                if (m_job.progress)
                    m_job.progress(m_taken);
                ::shutdown(m_fd, SHUT_WR);
                return true;
            }
            if (!status->isEmpty())
                throw data::Failure(
                    (unprinted == 1 ? QCoreApplication::translate("DirectPrinter", "The printer \"%1\" stopped: %2. It printed %3 of the %4 "
                                                                                   "labels; the last, label %4, did not print.")
                                    : QCoreApplication::translate("DirectPrinter", "The printer \"%1\" stopped: %2. It printed %3 of the %4 "
                                                                                   "labels; the last %5, labels %6 to %4, did not print."))
                        .arg(m_job.printer, status->join(QCoreApplication::translate("PrinterStatus", ", ")))
                        .arg(printed)
                        .arg(m_job.labels())
                        .arg(unprinted)
                        .arg(printed + 1));
            if (idle.hasExpired())
                throw data::Failure(
                    QCoreApplication::translate("DirectPrinter", "The printer \"%1\" printed no label for %n second(s): it printed %2 "
                                                                 "of the %3 labels, and %4 still wait in it.",
                                                nullptr, m_job.waitS)
                        .arg(m_job.printer)
                        .arg(printed)
                        .arg(m_job.labels())
                        .arg(unprinted));
            if (!pause(200))
                return false;
        }
    }

    /// After the last byte, for a printer whose answer does not tell what it printed: its
    /// answer to one more status query (when it answered the first), or its close of the
    /// connection after ours.
    bool awaitTaken(bool answersStatus)
    {
        m_answer.clear();
        if (answersStatus && !writeAll(m_job.driver->statusQuery))
            return false;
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
                        .arg(m_written)
                        .arg(m_job.labels()));
            const Read read = readAnswer();
            if (read == Read::Overflow)
                fail(QCoreApplication::translate("DirectPrinter", "it sent more than %1 bytes where a status answer was due").arg(maxStatusAnswerBytes));
            if (read == Read::Closed || (answersStatus && m_job.driver->readStatus(m_answer))) {
                m_taken = m_written;
                if (m_job.progress)
                    m_job.progress(m_taken);
                return true;
            }
        }
    }

    const DirectJob &m_job;
    QDeadlineTimer m_deadline;
    int m_fd = -1;
    qint64 m_written = 0;     ///< bytes of the document written into the socket
    qint64 m_sentBytes = 0;   ///< every byte written, status queries included
    qint64 m_queryBytes = 0;  ///< the bytes of the status query before the document
    qint64 m_taken = 0;       ///< bytes of the document the printer acknowledged
    QByteArray m_answer;
    QByteArray m_first;       ///< the document's first piece, taken before connecting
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
