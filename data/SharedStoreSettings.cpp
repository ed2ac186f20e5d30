/*
 * Reads the shared template store's settings, checks them and turns them into what the suite's
 * connect sequence takes. load() fills the plain fields first and then derives the nested
 * connection settings from them, so the driver and port must be known before the ODBC attributes
 * are put together. openSharedStore() later hands those nested settings and the login to a
 * SuiteConnector. A result whose configured flag is false holds little more than the counter name.
 */
#include "data/SharedStoreSettings.h"

#include "data/ConnectionText.h"
#include "data/CredentialCipher.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/InstallSettings.h"
#include "data/LayeredIni.h"
#include "data/SqlDialect.h"
#include "data/SuiteConnection.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace data {

SharedStoreSettings SharedStoreSettings::load(const QString &dir, const CredentialCipher &cipher)
{
    SharedStoreSettings s;
    const LayeredIni ini = LayeredIni::installIni(dir);
    s.counterName = ini.readText(QStringLiteral("install"), QStringLiteral("counter_name"), QString()).trimmed();
    // Settled before the server is looked at, since a counter without a shared store needs its
    // name too.
    if (s.counterName.isEmpty())
        s.counterName = QSysInfo::machineHostName();
    const QString section = QStringLiteral("shared_store");
    s.server = ini.readText(section, QStringLiteral("server"), QString()).trimmed();
    // Leaves configured false and the keys below unread, so a bad port or a missing user raises
    // nothing while no server is set.
    if (s.server.isEmpty())
        return s;
    s.iniPath = ini.path();
    s.configured = true;
    const QString driver = ini.readText(section, QStringLiteral("odbc_driver"), QString()).trimmed();
    if (!driver.isEmpty())
        s.odbcDriver = driver;
    const QString port = ini.readText(section, QStringLiteral("port"), QString()).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        s.port = port.toInt(&ok);
        // Refuses "abc", "0" and "70000" alike. A missing port skips the check and leaves 0, which
        // further down means that none was given.
        if (!ok || s.port < 1 || s.port > 65535)
            throw Failure(QCoreApplication::translate("data::SharedStore", "The port \"%1\" of the shared template store in %2 is no port number from 1 to 65535.")
                              .arg(port, ini.path()));
    }
    s.database = ini.readText(section, QStringLiteral("database"), QString()).trimmed();
    s.user = ini.readText(section, QStringLiteral("user"), QString());
    if (s.database.isEmpty() || s.user.isEmpty())
        throw Failure(QCoreApplication::translate("data::SharedStore", "The shared template store in %1 names no database or no user: set database and user "
                         "in the section [shared_store].")
                          .arg(ini.path()));
    const QString password = ini.readText(section, QStringLiteral("password"), QString());
    try {
        // An empty password is accepted as it is; deciphering is for stored text.
        s.password = password.isEmpty() ? QString() : cipher.decipher(password);
    } catch (const Failure &failure) {
        throw Failure(QCoreApplication::translate("data::SharedStore", "The password of the shared template store in %1 cannot be deciphered: write it as "
                         "barcode-labels --encipher gives it.")
                          .arg(ini.path()),
                      failure.message());
    }

    // The connect sequence reads its driver and encryption from install settings of its own.
    s.connection.odbcDriver = s.odbcDriver;
    // The attributes InstallSettings starts with are kept for a FreeTDS driver; another driver
    // begins with none. This assignment must precede the port, which is appended to it.
    const bool freeTds = driverGrammar(s.odbcDriver) == DriverGrammar::FreeTds;
    s.connection.odbcAttributes = freeTds ? InstallSettings().odbcAttributes : QString();
    // A server that already carries a port or an instance wins over the port key: "db" with 1433
    // adds "Port=1433;", while "db,1435" or "db\shop" adds nothing.
    if (s.port > 0 && !s.server.contains(u',') && !s.server.contains(u'\\'))
        s.connection.odbcAttributes += QStringLiteral("Port=%1;").arg(s.port);
    const QString encryption = ini.readText(section, QStringLiteral("encryption"), QString()).trimmed();
    // Without the key the default of InstallSettings stays in force, as it does for
    // trust_server_certificate below.
    if (!encryption.isEmpty())
        s.connection.encryption = encryptionLevel(encryption, ini.path());
    s.connection.caFile = ini.readText(section, QStringLiteral("ca_file"), QString());
    const QString trust = ini.readText(section, QStringLiteral("trust_server_certificate"), QString()).trimmed();
    if (!trust.isEmpty()) {
        // Case does not matter: "YES" gives true and "No" false, but "1" or "true" is refused
        // rather than taken for either.
        const bool yes = trust.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        if (!yes && trust.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0)
            throw Failure(QCoreApplication::translate("InstallSettings", "Unknown trust_server_certificate \"%1\" in %2: "
                                                                         "use yes or no")
                              .arg(trust, ini.path()));
        s.connection.trustServerCertificate = yes;
    }
    return s;
}

QString SharedStoreSettings::shownServer() const
{
    // The server "db" with port 5432 is shown as "db,5432"; one written with a comma is shown as
    // it stands.
    const QString at = port > 0 && !server.contains(u',') ? QStringLiteral("%1,%2").arg(server).arg(port) : server;
    return QCoreApplication::translate("data::SharedStore", "%1 database %2").arg(at, database);
}

const SqlDialect &SharedStoreSettings::dialect() const
{
    return dialectOfDriver(odbcDriver);
}

void openSharedStore(Connection &connection, const SharedStoreSettings &settings)
{
    // The connector lives for this call alone; the opened connection remains in the caller's
    // object.
    const SuiteConnector connector(settings.connection);
    connector.openSystem(connection, SuiteLogin{settings.server, settings.user, settings.password}, settings.database);
}

} // namespace data
