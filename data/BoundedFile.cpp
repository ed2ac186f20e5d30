/*
 * Reads a whole small file into memory while holding it to a byte limit, with one implementation
 * for Unix and one for other platforms. The Unix one opens first and then examines the open
 * descriptor, so the file checked is the file read even if the path is replaced in between. In
 * both, a file that cannot be opened gives an empty optional, while an unsuitable or oversized one
 * throws a Failure that names it.
 */
#include "data/BoundedFile.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace data {

namespace {

QString shownPath(const QString &path)
{
    // Made absolute so that the message shows which folder a relative path led to.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Failure tooLarge(const QString &path, qint64 maxBytes)
{
    return Failure(QCoreApplication::translate("data::BoundedFile",
                                               "The file \"%1\" is larger than %2 bytes and is not read.")
                       .arg(shownPath(path))
                       .arg(maxBytes));
}

} // namespace

bool hasUtf8Bom(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

#ifdef Q_OS_UNIX

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    // Closes the descriptor on every way out, including the throws below.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    if (!S_ISREG(st.st_mode))
        throw Failure(QCoreApplication::translate("data::BoundedFile",
                                                  "\"%1\" is not a regular file (it is a pipe, a device or a "
                                                  "socket) and is not read.")
                          .arg(shownPath(path)));
    if (st.st_size > maxBytes)
        throw tooLarge(path, maxBytes);
    // Read one byte past the limit, so that a file growing meanwhile is still refused.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        // The buffer is full, so either the limit is passed or there is room to grow. With a limit
        // of 10 and a file of 4 bytes, the buffer starts at 5; if the file grows and fills it, it
        // becomes 11, and filling that is refused. Since read is thus never asked for zero bytes,
        // a result of 0 can only mean the end of the file.
        if (have == bytes.size()) {
            if (have > maxBytes)
                throw tooLarge(path, maxBytes);
            bytes.resize(qMin<qint64>(maxBytes + 1, have * 2 + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        // A signal interrupted the read before any byte arrived; nothing is lost by asking again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure(QCoreApplication::translate("data::BoundedFile", "The file \"%1\" cannot be read: %2")
                              .arg(shownPath(path), QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            break;
        have += got;
    }
    if (have > maxBytes)
        throw tooLarge(path, maxBytes);
    // Cuts off the uninitialized tail of the buffer.
    bytes.truncate(have);
    return bytes;
}

#else

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    if (!info.isFile())
        throw Failure(QCoreApplication::translate("data::BoundedFile",
                                                  "\"%1\" is not a regular file (it is a pipe, a device or a "
                                                  "socket) and is not read.")
                          .arg(shownPath(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte more than the limit reveals an oversized file without reading all of it.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw tooLarge(path, maxBytes);
    return bytes;
}

#endif

} // namespace data
