#include "data/LayeredIni.h"

#include "data/IniFile.h"
#include "data/ProgramDir.h"

namespace data {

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
    // IniFile gives the default for a missing key, so a key is held where two different
    // defaults do not both come back.
    static const QString absentA = QStringLiteral("\x01absent\x01");
    static const QString absentB = QStringLiteral("\x02absent\x02");
    for (const QString &path : m_paths) {
        const IniFile ini(path, m_codePage);
        const QString value = ini.readText(section, key, absentA);
        if (value != absentA || ini.readText(section, key, absentB) != absentB) {
            m_lastPath = path;
            return value;
        }
    }
    return def;
}

} // namespace data
