#include "data/IniFile.h"

#include "data/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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

QByteArray readAllBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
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
    const Location loc = locate(readAllBytes(m_path), m_codePage, section, key);
    return loc.keyFound ? loc.value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Location loc = locate(readAllBytes(m_path), m_codePage, section, key);
    if (!loc.keyFound)
        return def;
    return parseInteger(loc.value).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Location loc = locate(readAllBytes(m_path), m_codePage, section, key);
    if (!loc.keyFound)
        return def;
    const std::optional<int> value = parseInteger(loc.value);
    return value ? *value != 0 : def;
}

void IniFile::writeText(const QString &section, const QString &key, const QString &value)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
    const auto failure = [&fullPath] {
        return Failure(QStringLiteral("Unable to write to %1").arg(fullPath));
    };

    QFile file(m_path);
    const bool existed = file.exists();
    // Read and write through one handle, and rewrite in place rather than through a temporary
    // file: that keeps working in a read-only folder and keeps the file's links and rights.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw failure();
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw failure();

    const Location loc = locate(old, m_codePage, section, key);
    const QByteArray entryValue = m_codePage.fromText(oneLine(value));
    QByteArray updated;
    if (loc.keyFound) {
        const qsizetype equals = old.indexOf('=', loc.lineBegin);
        updated = old.left(equals + 1) + entryValue + old.mid(loc.contentEnd);
    } else {
        const qsizetype firstNewline = old.indexOf('\n');
        const QByteArray eol = firstNewline > 0 && old.at(firstNewline - 1) == '\r'
                ? QByteArrayLiteral("\r\n")
                : firstNewline >= 0 ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
        const QByteArray entry = m_codePage.fromText(oneLine(key)) + '=' + entryValue + eol;
        const qsizetype at = loc.sectionFound ? loc.insertAt : old.size();
        QByteArray insertion;
        // A last line cut after its '\r' only needs the '\n': a second line break would
        // leave the '\r' in that line's value.
        if (at > 0 && old.at(at - 1) != '\n')
            insertion += old.at(at - 1) == '\r' ? QByteArrayLiteral("\n") : eol;
        if (!loc.sectionFound)
            insertion += '[' + m_codePage.fromText(oneLine(section)) + ']' + eol;
        insertion += entry;
        updated = old.left(at) + insertion + old.mid(at);
    }
    if (updated == old)
        return;

    // Grow the file first, with the part beyond its old end, so that a full disk or a size
    // limit is met before any old byte is overwritten; then the old bytes can be restored by
    // cutting the file back to its old size.
    const qsizetype oldSize = old.size();
    if (updated.size() > oldSize) {
        const QByteArray tail = updated.mid(oldSize);
        if (!file.seek(oldSize) || file.write(tail) != tail.size()) {
            file.resize(oldSize);
            file.close();
            if (!existed)
                QFile::remove(m_path);
            throw failure();
        }
    }
    const QByteArray head = updated.left(oldSize);
    if (!file.seek(0) || file.write(head) != head.size())
        throw failure();
    if (updated.size() < oldSize && !file.resize(updated.size()))
        throw failure();
    file.unsetError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw failure();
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
