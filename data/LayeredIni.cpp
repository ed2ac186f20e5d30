/*
 * Each read walks the paths in order, builds a new IniFile for each one and stops at the first
 * that answers. The only state a read changes is m_lastPath, which is mutable so that const reads
 * can set it.
 */
#include "data/LayeredIni.h"

#include "data/IniFile.h"
#include "data/ProgramDir.h"

namespace data {

// m_lastPath is taken from m_paths, as paths is already moved from, so m_paths must stay declared
// first. An empty list gives an empty path.
LayeredIni::LayeredIni(QStringList paths, QString codePage)
    : m_paths(std::move(paths)), m_codePage(std::move(codePage)), m_lastPath(m_paths.value(0))
{
    // Refuses an unknown code page now rather than at the first read.
    const IniFile codePageCheck(QString(), m_codePage);
    Q_UNUSED(codePageCheck);
}

LayeredIni LayeredIni::installIni(const QString &dir)
{
    return LayeredIni(installIniPaths(dir));
}

QString LayeredIni::readText(const QString &section, const QString &key, const QString &def) const
{
    for (const QString &path : m_paths) {
        // Presence decides, not content: a found but empty value also ends the search.
        if (const std::optional<QString> value = IniFile(path, m_codePage).find(section, key)) {
            m_lastPath = path;
            return *value;
        }
    }
    return def;
}

QVector<IniValue> LayeredIni::sectionValues(const QString &section) const
{
    for (const QString &path : m_paths) {
        if (std::optional<QVector<IniValue>> values = IniFile(path, m_codePage).sectionValues(section)) {
            m_lastPath = path;
            return *values;
        }
    }
    return {};
}

} // namespace data
