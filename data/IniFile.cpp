#include "data/IniFile.h"

#include "data/BoundedFile.h"
#include "data/Failure.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace data {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Where a key stands in the file's bytes, or where it would go.
struct Location
{
    bool sectionFound = false;
    // Just after the section's last non-blank line: where a new key of the section goes.
    qsizetype insertAt = 0;
    bool keyFound = false;
    qsizetype lineBegin = 0;   // start of the key's line
    qsizetype contentEnd = 0;  // end of the key's line before its line break
    QString value;             // the key's value, trimmed of blanks
};

Location locate(const QByteArray &bytes, const CodePage &codePage, const QString &section,
                const QString &key)
{
    Location loc;
    bool inSection = false;
    qsizetype begin = 0;
    const qsizetype size = bytes.size();
    while (begin < size) {
        qsizetype newline = bytes.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? size : newline + 1;
        qsizetype contentEnd = newline < 0 ? size : newline;
        if (contentEnd > begin && bytes.at(contentEnd - 1) == '\r')
            --contentEnd;
        const QString text = codePage.toText(bytes.mid(begin, contentEnd - begin));
        const QString trimmedText = trimBlanks(text);

        if (trimmedText.startsWith(u'[')) {
            if (inSection)
                break;
            qsizetype close = trimmedText.indexOf(u']');
            if (close < 0)
                close = trimmedText.size();
            if (sameName(trimBlanks(trimmedText.mid(1, close - 1)), section)) {
                inSection = true;
                loc.sectionFound = true;
                loc.insertAt = end;
            }
        } else if (inSection && !trimmedText.isEmpty()) {
            loc.insertAt = end;
            const qsizetype equals = text.indexOf(u'=');
            if (!trimmedText.startsWith(u';') && equals >= 0
                && sameName(trimBlanks(text.left(equals)), key)) {
                loc.keyFound = true;
                loc.lineBegin = begin;
                loc.contentEnd = contentEnd;
                loc.value = trimBlanks(text.mid(equals + 1));
                return loc;
            }
        }
        begin = end;
    }
    return loc;
}

// The file's bytes and the code page they are in: a file that starts with the UTF-8
// byte-order mark is read as UTF-8, whatever the installation's code page.
struct Content
{
    QByteArray bytes;
    CodePage codePage;
};

Content readContent(const QString &path, const CodePage &codePage)
{
    QByteArray bytes = readBoundedFile(path, maxSettingsFileSize).value_or(QByteArray());
    if (hasUtf8Bom(bytes))
        return {bytes.mid(3), CodePage(QStringLiteral("UTF-8"))};
    return {bytes, codePage};
}

Location locateIn(const QString &path, const CodePage &codePage, const QString &section, const QString &key)
{
    const Content content = readContent(path, codePage);
    return locate(content.bytes, content.codePage, section, key);
}

// The file that a write replaces: the target of a link, so that the link stays a link.
QString writeTarget(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// @p old with the key set to @p value.
QByteArray withValue(const QByteArray &old, const CodePage &codePage, const QString &section, const QString &key,
                     const QString &value)
{
    const Location loc = locate(old, codePage, section, key);
    const QByteArray entryValue = codePage.fromText(oneLine(value));
    if (loc.keyFound) {
        const qsizetype equals = old.indexOf('=', loc.lineBegin);
        return old.left(equals + 1) + entryValue + old.mid(loc.contentEnd);
    }
    const qsizetype firstNewline = old.indexOf('\n');
    const QByteArray eol = firstNewline > 0 && old.at(firstNewline - 1) == '\r'
            ? QByteArrayLiteral("\r\n")
            : firstNewline >= 0 ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
    const QByteArray entry = codePage.fromText(oneLine(key)) + '=' + entryValue + eol;
    const qsizetype at = loc.sectionFound ? loc.insertAt : old.size();
    QByteArray insertion;
    // A last line cut after its '\r' only needs the '\n': a second line break would
    // leave the '\r' in that line's value.
    if (at > 0 && old.at(at - 1) != '\n')
        insertion += old.at(at - 1) == '\r' ? QByteArrayLiteral("\n") : eol;
    if (!loc.sectionFound)
        insertion += '[' + codePage.fromText(oneLine(section)) + ']' + eol;
    insertion += entry;
    return old.left(at) + insertion + old.mid(at);
}

enum class Replaced { Done, Failed, NoNewFile };

/// What replaceFile did, and the system's error where it failed.
struct Replacement
{
    Replaced result = Replaced::Done;
    int error = 0;
};

#ifdef Q_OS_UNIX
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
#endif

// Writes @p bytes to a new file beside @p path, flushes it and renames it over @p path.
// NoNewFile when the folder cannot take a new file.
Replacement replaceFile(const QString &path, const QByteArray &bytes, std::optional<QFile::Permissions> permissions)
{
#ifdef Q_OS_UNIX
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return {Replaced::NoNewFile, errno};
    // mkstemp makes the file 0600, which a new file keeps: settings hold the login. An old file
    // keeps its own rights, given to the copy once it is written.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    ::close(fd);
    if (ok && permissions) {
        ok = QFile::setPermissions(QFile::decodeName(temporary), *permissions);
        error = ok ? 0 : EPERM;
    }
    if (ok) {
        ok = ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
        error = ok ? 0 : errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return {Replaced::Failed, error};
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {Replaced::Done, 0};
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {Replaced::NoNewFile, EACCES};
    if (permissions)
        file.setPermissions(*permissions);
    return file.write(bytes) == bytes.size() && file.commit() ? Replacement{Replaced::Done, 0}
                                                              : Replacement{Replaced::Failed, EIO};
#endif
}

// Rewrites the file in place, for a folder that cannot take a new file. The file is grown
// first, with the part beyond its old end, so that a full disk or a size limit is met before
// any old byte is overwritten; then the old bytes can be restored by cutting the file back.
// A kill in the middle of this write can leave a mix of the old and the new line.
bool writeInPlace(const QString &path, const QByteArray &old, const QByteArray &updated, bool existed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const qsizetype oldSize = old.size();
    if (updated.size() > oldSize) {
        const QByteArray tail = updated.mid(oldSize);
        if (!file.seek(oldSize) || file.write(tail) != tail.size()) {
            file.resize(oldSize);
            file.close();
            if (!existed)
                QFile::remove(path);
            return false;
        }
    }
    const QByteArray head = updated.left(oldSize);
    if (!file.seek(0) || file.write(head) != head.size())
        return false;
    if (updated.size() < oldSize && !file.resize(updated.size()))
        return false;
    file.unsetError();
    file.close();
    return file.error() == QFileDevice::NoError;
}

/// Why the file system refused a write, in the clerk's words, with the system's own text.
QString refusalReason(int error)
{
    QString reason;
    switch (error) {
    case EACCES:
    case EPERM:
        reason = QCoreApplication::translate("data::IniFile", "the file or its folder is read-only for this user");
        break;
    case EROFS:
        reason = QCoreApplication::translate("data::IniFile", "the disk is mounted read-only");
        break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        reason = QCoreApplication::translate("data::IniFile", "the disk is full");
        break;
    case EFBIG:
        reason = QCoreApplication::translate("data::IniFile", "the file would grow past the size this program may write");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QCoreApplication::translate("data::IniFile", "the folder does not exist");
        break;
    case EISDIR:
        reason = QCoreApplication::translate("data::IniFile", "a folder stands where the file should be");
        break;
    default:
        reason = QCoreApplication::translate("data::IniFile", "the system refused the write");
        break;
    }
    return error == 0 ? reason : reason + QStringLiteral(" (") + qt_error_string(error) + u')';
}

std::optional<int> parseInteger(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

IniFile::IniFile(QString path, QString codePage) : m_path(std::move(path)), m_codePage(std::move(codePage))
{
}

QString IniFile::readText(const QString &section, const QString &key, const QString &def) const
{
    return find(section, key).value_or(def);
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    const Location loc = locateIn(m_path, m_codePage, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    return loc.value;
}

std::optional<QVector<IniValue>> IniFile::sectionValues(const QString &section) const
{
    const Content content = readContent(m_path, m_codePage);
    const QByteArray &bytes = content.bytes;
    std::optional<QVector<IniValue>> values;
    bool inSection = false;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        qsizetype contentEnd = newline < 0 ? bytes.size() : newline;
        if (contentEnd > begin && bytes.at(contentEnd - 1) == '\r')
            --contentEnd;
        const QString text = content.codePage.toText(bytes.mid(begin, contentEnd - begin));
        const QString trimmedText = trimBlanks(text);
        begin = end;
        if (trimmedText.startsWith(u'[')) {
            if (inSection)
                break;
            qsizetype close = trimmedText.indexOf(u']');
            if (close < 0)
                close = trimmedText.size();
            inSection = sameName(trimBlanks(trimmedText.mid(1, close - 1)), section);
            if (inSection)
                values.emplace();
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        if (!inSection || trimmedText.isEmpty() || trimmedText.startsWith(u';') || equals < 0)
            continue;
        const QString key = trimBlanks(text.left(equals));
        const bool repeated = std::any_of(values->cbegin(), values->cend(),
                                          [&key](const IniValue &v) { return sameName(v.key, key); });
        if (!repeated)
            values->append({section, key, trimBlanks(text.mid(equals + 1))});
    }
    return values;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Location loc = locateIn(m_path, m_codePage, section, key);
    if (!loc.keyFound)
        return def;
    return parseInteger(loc.value).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Location loc = locateIn(m_path, m_codePage, section, key);
    if (!loc.keyFound)
        return def;
    const std::optional<int> value = parseInteger(loc.value);
    return value ? *value != 0 : def;
}

void IniFile::writeText(const QString &section, const QString &key, const QString &value)
{
    writeValues({{section, key, value}});
}

void IniFile::writeValues(const QVector<IniValue> &values)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
    const auto failure = [&fullPath](const QString &reason) {
        return Failure(QCoreApplication::translate("data::IniFile", "Unable to write to %1").arg(quotedMiddle(fullPath)),
                       reason);
    };

    const QString target = writeTarget(m_path);
    const QFileInfo info(target);
    const bool existed = info.exists();
    QByteArray old;
    if (existed) {
        // A FIFO, a device or a file past the size limit is refused here with its own message.
        if (info.isDir())
            throw failure(refusalReason(EISDIR));
        const std::optional<QByteArray> bytes = readBoundedFile(m_path, maxSettingsFileSize);
        if (!bytes)
            throw failure(QCoreApplication::translate("data::IniFile", "it is not a regular file of at most 1 MB"));
        if (!info.isWritable())
            throw failure(refusalReason(EACCES));
        old = *bytes;
    }
    // A file with the UTF-8 byte-order mark is written back whole in the installation's code
    // page, unless that would change some of its text (a character the code page does not
    // hold, bytes that are no UTF-8): then it stays UTF-8 with its mark, so that no other value
    // changes.
    QByteArray mark;
    QByteArray base = old;
    CodePage codePage = m_codePage;
    if (hasUtf8Bom(old)) {
        const QString text = QString::fromUtf8(old.mid(3));
        const QByteArray converted = m_codePage.fromText(text);
        if (m_codePage.toText(converted) == text && text.toUtf8() == old.mid(3)) {
            base = converted;
        } else {
            mark = old.left(3);
            base = old.mid(3);
            codePage = CodePage(QStringLiteral("UTF-8"));
        }
    }
    for (const IniValue &v : values)
        base = withValue(base, codePage, v.section, v.key, v.value);
    const QByteArray updated = mark + base;
    if (updated == old)
        return;
    if (updated.size() > maxSettingsFileSize)
        throw failure(QCoreApplication::translate("data::IniFile", "the settings would grow past 1 MB"));

    // A new file in the same folder, flushed to the disk and renamed over the old one: a kill
    // at any point leaves either the old file or the new one.
    const Replacement replaced =
        replaceFile(target, updated, existed ? std::optional(info.permissions()) : std::nullopt);
    switch (replaced.result) {
    case Replaced::Done:
        return;
    case Replaced::Failed:
        throw failure(refusalReason(replaced.error));
    case Replaced::NoNewFile:
        break;
    }
    if (!writeInPlace(target, existed ? old : QByteArray(), updated, existed))
        throw failure(refusalReason(existed && !info.isWritable() ? EACCES : replaced.error));
}

void IniFile::removeStrayTemporaries() const
{
    const QFileInfo file(writeTarget(m_path));
    const QString prefix = file.fileName() + u'.';
    QDir dir = file.absoluteDir();
    const QStringList candidates = dir.entryList({prefix + QStringLiteral("??????")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        // Name filters ignore letter case; the file's own name does not.
        if (!name.startsWith(prefix))
            continue;
        const QString suffix = name.mid(prefix.size());
        const bool fromMkstemp = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
            return c.isLetterOrNumber() && c.unicode() < 128;
        });
        const QFileInfo stray(dir.filePath(name));
        if (!fromMkstemp || stray.isSymLink() || !stray.isFile())
            continue;
#ifdef Q_OS_UNIX
        if (stray.ownerId() != ::getuid())
            continue;
#endif
        QFile::remove(stray.filePath());
    }
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeText(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeText(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace data
