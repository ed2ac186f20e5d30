#include "data/InstallSettings.h"

#include "data/CodePage.h"
#include "data/Failure.h"
#include "data/LayeredIni.h"
#include "data/SuiteDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace data {

QString encryptionLevel(const QString &value, const QString &iniPath)
{
    static const QStringList levels{QStringLiteral("off"), QStringLiteral("request"), QStringLiteral("require")};
    if (!levels.contains(value, Qt::CaseInsensitive))
        throw Failure(QCoreApplication::translate("InstallSettings", "Unknown encryption \"%1\" in %2: "
                                                                     "use off, request or require")
                          .arg(value, iniPath));
    return value.toLower();
}

InstallSettings InstallSettings::load(const QString &dir)
{
    InstallSettings s;
    const LayeredIni ini = LayeredIni::installIni(dir);
    const QString section = QStringLiteral("install");
    const QString key = ini.readText(section, QStringLiteral("credential_key"), s.credentialKey);
    if (!key.isEmpty())
        s.credentialKey = key;
    s.odbcAttributes = ini.readText(section, QStringLiteral("odbc_attributes"), s.odbcAttributes);
    const QString encryption = ini.readText(section, QStringLiteral("encryption"), QString());
    if (!encryption.isEmpty())
        s.encryption = encryptionLevel(encryption, ini.path());
    s.caFile = ini.readText(section, QStringLiteral("ca_file"), QString());
    const QString trust = ini.readText(section, QStringLiteral("trust_server_certificate"), QString());
    if (!trust.isEmpty()) {
        const bool yes = trust.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        if (!yes && trust.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0)
            throw Failure(QCoreApplication::translate("InstallSettings", "Unknown trust_server_certificate \"%1\" in %2: "
                                                                         "use yes or no")
                              .arg(trust, ini.path()));
        s.trustServerCertificate = yes;
    }
    const QString driver = ini.readText(section, QStringLiteral("odbc_driver"), QString());
    if (!driver.isEmpty()) {
        s.odbcDriver = driver;
        s.odbcDriverReason = QCoreApplication::translate("InstallSettings", "odbc_driver in %1").arg(ini.path());
    } else {
        const SuiteDriverChoice chosen = chooseSuiteDriver(registeredOdbcDrivers());
        s.odbcDriver = chosen.name;
        s.odbcDriverReason = chosen.reason;
    }
    const QString codePage = ini.readText(section, QStringLiteral("codepage"), s.codePage);
    if (!codePage.isEmpty()) {
        if (!CodePage::isKnown(codePage))
            throw Failure(QCoreApplication::translate("InstallSettings", "Unknown code page \"%1\" in %2").arg(codePage, ini.path()));
        s.codePage = codePage;
    }
    return s;
}

} // namespace data
