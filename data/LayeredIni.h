#pragma once

#include "data/IniFile.h"

#include <QString>
#include <QStringList>

namespace data {

/// Several INI files read as one, for reading only: a key is taken from the first file that
/// holds it, so an earlier file's keys stand above a later one's. The files are read as
/// IniFile reads them, at every read.
/// All member functions are to be called from the UI thread only.
class LayeredIni
{
public:
    /// Throws Failure when the code page is unknown.
    explicit LayeredIni(QStringList paths, QString codePage = QStringLiteral("UTF-8"));

    /// The install.ini files of the folder dir (see installIniPaths()), read as UTF-8.
    static LayeredIni installIni(const QString &dir);

    /// The value from the first file holding the key; def where none does.
    QString readText(const QString &section, const QString &key, const QString &def) const;

    /// The keys and values of @p section of the first file that has the section (a section
    /// is taken whole from one file, so an administrator's section replaces the folder's);
    /// empty when none has it. Sets path() to that file.
    QVector<IniValue> sectionValues(const QString &section) const;

    /// The file the last readText() that found a value took it from, for messages about that
    /// value (a read that finds none leaves it, so a fallback read's file stays named); the
    /// first file before any read found one.
    QString path() const { return m_lastPath; }
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
    QString m_codePage;
    mutable QString m_lastPath;
};

} // namespace data
