/*
 * Creates folders and files that are private from the moment they exist, and clears temporary
 * driver folders left by processes that have ended. File contents go through writeAll() and are
 * flushed with fsync() before success is reported; a failed write removes the file it made.
 * Failures travel through errno, so it is read before close() or unlink() can overwrite it. The
 * folder template and the clean-up share one name prefix and must agree on the form of the name.
 */
#include "data/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// write() may take fewer bytes than asked, so the loop goes on from what was written, and a call
// interrupted by a signal is repeated. When write() fails, errno is left for the caller.
bool writeAll(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString driverFolderPrefix = QStringLiteral("barcode-labels-");

} // namespace

bool makePrivateDirs(const QString &dir)
{
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    // Parents are made first. The recursion ends at a folder that exists, or at the root, whose
    // parent is itself.
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makePrivateDirs(parent))
        return false;
    // EEXIST is accepted because another process may have made the folder since the test above. If
    // something other than a folder has the name, errno becomes ENOTDIR and the comma expression
    // yields false.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST)
        return QFileInfo(path).isDir() || (errno = ENOTDIR, false);
    return false;
}

bool copyToPrivateFile(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    const QByteArray target = QFile::encodeName(to);
    // With O_EXCL an existing file or link at the target makes the open fail, so the unlink()
    // below can only remove a file this call created.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errorText(errno);
        return false;
    }
    bool ok = true;
    while (ok) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk means either the end of the file or a read error; only error() tells them
        // apart.
        if (chunk.isEmpty()) {
            ok = source.error() == QFileDevice::NoError;
            if (!ok)
                *error = source.errorString();
            break;
        }
        ok = writeAll(fd, chunk.constData(), chunk.size());
        if (!ok)
            *error = errorText(errno);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        *error = errorText(errno);
    }
    ::close(fd);
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The temporary file is in the target's own folder because rename() replaces a file atomically
    // only within one file system. mkstemp() writes the chosen name back into this array, which
    // the rename and the clean-up then use.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp creates the file 0600.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *error = errorText(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    ::close(fd);
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        *error = errorText(failure);
    }
    return ok;
}

QString driverFolderTemplate()
{
    return QDir::temp().filePath(driverFolderPrefix + QString::number(QCoreApplication::applicationPid())
                                 + QStringLiteral("-XXXXXX"));
}

void removeLeftDriverFolders()
{
    // Must match what driverFolderTemplate() produces: "barcode-labels-4711-aB3xYz" matches and
    // captures process id 4711.
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(driverFolderPrefix) + QStringLiteral("([0-9]+)-[A-Za-z0-9]{6}")));
    const QDir temp = QDir::temp();
    const QStringList entries
        = temp.entryList({driverFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        const QString path = temp.filePath(entry);
        struct stat st{};
        // Only this user's own folders, and never through a link.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // kill() treats 0 and negative numbers as process groups, and a number above INT_MAX would
        // not survive the cast to pid_t. This process's own folder is still in use. Signal 0 below
        // only tests for existence; an error other than ESRCH, such as EPERM, keeps the folder.
        if (!ok || pid <= 0 || pid > INT_MAX || pid == QCoreApplication::applicationPid())
            continue;
        // A process of that number that still runs may be the run that owns the folder.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(path).removeRecursively();
    }
}

} // namespace data
