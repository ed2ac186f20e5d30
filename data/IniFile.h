#pragma once

#include "data/CodePage.h"

#include <QString>
#include <QVector>

#include <optional>

namespace data {

/// One value of a write of several at once.
struct IniValue
{
    QString section;
    QString key;
    QString value;
};

/// A settings file in INI form: "[section]" lines open sections, "key=value" lines hold
/// values; section and key names match without regard to letter case; the value is the text
/// after the first "=", without leading and trailing blanks. Lines before the first section,
/// lines starting with ";" and lines without "=" hold no value. Where a section or a key is
/// repeated, the first one counts. The file's text is in the object's code page.
///
/// The object keeps no copy of the file: every read and every write goes to the file, so two
/// objects on the same file never disagree. A missing or unreadable file reads as empty. The
/// file is read only when it is a regular file of at most 1 MB: reads and writes of a FIFO, a
/// device or a larger file throw Failure naming the file, without blocking. A file that starts
/// with the UTF-8 byte-order mark is read as UTF-8.
/// All member functions are to be called from the UI thread only.
class IniFile
{
public:
    /// Throws Failure when the code page is unknown.
    explicit IniFile(QString path, QString codePage = QStringLiteral("GBK"));

    QString path() const { return m_path; }

    /// Removes the temporary files that a write killed before its rename left beside the
    /// file ("<name>.XXXXXX", six letters or digits): regular files of this user only. Errors
    /// are ignored: a stray left is harmless and is tried again at the next start.
    void removeStrayTemporaries() const;

    /// The default when the file, the section or the key is missing; empty text for a key
    /// whose value is empty.
    QString readText(const QString &section, const QString &key, const QString &def) const;
    /// The value as readText() reads it; nothing when the file, the section or the key is missing.
    std::optional<QString> find(const QString &section, const QString &key) const;
    /// The keys and values of @p section in file order (the first of a repeated key only),
    /// read as find() reads them; nothing when the file or the section is missing.
    std::optional<QVector<IniValue>> sectionValues(const QString &section) const;
    /// The default also when the value is not a decimal integer (an optional sign and digits).
    int readInteger(const QString &section, const QString &key, int def) const;
    /// The value read as an integer: any number other than 0 is true. The default when the
    /// value is missing or not an integer.
    bool readBool(const QString &section, const QString &key, bool def) const;

    /// Creates the file, the section and the key as needed; an existing key's value is
    /// replaced where it stands and all other lines keep their bytes. Line breaks in the value
    /// are written as blanks, so a value can never add lines of its own.
    /// The new content goes to a new file in the same folder, which is flushed and renamed over
    /// the old one, so that a kill leaves the old file or the new one; in a folder that cannot
    /// take a new file, a writable file is rewritten in place. A file with the byte-order mark
    /// is written back in the object's code page when that holds all of its text.
    /// Throws Failure("Unable to write to <full path>", through the catalogue) when the file
    /// system refuses the write, with the reason as its cause; the file then keeps its earlier
    /// content.
    void writeText(const QString &section, const QString &key, const QString &value);
    /// Writes every value of @p values, in order, as writeText would one after the other, but
    /// replaces the file only once: a kill or a refused write leaves either the old file whole
    /// or the new one with every value. Throws like writeText; the file then keeps its earlier
    /// content. The Failure's cause says why the file system refused (in the clerk's words,
    /// then the system's own text).
    void writeValues(const QVector<IniValue> &values);
    /// Writes decimal digits, with a leading "-" for negative values.
    void writeInteger(const QString &section, const QString &key, int value);
    /// Writes "1" for true and "0" for false.
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString m_path;
    CodePage m_codePage;
};

} // namespace data
