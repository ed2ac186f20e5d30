#include "data/InstallSettings.h"

#include "data/CodePage.h"
#include "data/Failure.h"
#include "data/IniFile.h"

#include <QDir>

namespace data {

InstallSettings InstallSettings::load(const QString &dir)
{
    InstallSettings s;
    const IniFile ini(QDir(dir).filePath(QStringLiteral("install.ini")), QStringLiteral("UTF-8"));
    const QString section = QStringLiteral("install");
    const QString key = ini.readText(section, QStringLiteral("credential_key"), s.credentialKey);
    if (!key.isEmpty())
        s.credentialKey = key;
    s.odbcAttributes = ini.readText(section, QStringLiteral("odbc_attributes"), s.odbcAttributes);
    const QString driver = ini.readText(section, QStringLiteral("odbc_driver"), s.odbcDriver);
    if (!driver.isEmpty())
        s.odbcDriver = driver;
    const QString codePage = ini.readText(section, QStringLiteral("codepage"), s.codePage);
    if (!codePage.isEmpty()) {
        if (!CodePage::isKnown(codePage))
            throw Failure(QStringLiteral("Unknown code page \"%1\" in %2").arg(codePage, ini.path()));
        s.codePage = codePage;
    }
    return s;
}

} // namespace data
