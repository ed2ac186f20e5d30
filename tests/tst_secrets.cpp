// The password never shows: when a look-up from the command line fails because the server
// refuses the login, is not there, or the driver is missing, what the program prints names
// the driver's reason but holds neither the password nor its enciphered form. The passwords
// hold what each driver can carry: ';', braces and a quote for PostgreSQL, ';' and '{' inside
// braces for FreeTDS. A password FreeTDS cannot carry is refused before connecting, and the
// refusal names the field and the character, not the password.

#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/TcpPort.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("p;w{d}'x");

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

private:
    testsupport::OdbcRegistry m_registry;
    std::unique_ptr<testsupport::PgServer> m_pg;
    testsupport::TcpPort m_refused;  // nothing ever listens here

private Q_SLOTS:
    void initTestCase()
    {
        if (testsupport::PgServer::available())
            m_pg = std::make_unique<testsupport::PgServer>();
    }

    void lookupFailureHidesThePassword_data()
    {
        QTest::addColumn<QString>("driverLibrary");  // what "SQL Server" is, empty: not registered
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("unknown driver") << QString() << QString() << QStringLiteral("sa")
                                        << QStringLiteral("[unixODBC][Driver Manager]Can't open lib")
                                        << QStringLiteral("p'w d!x") << 2;
        const QString refusedPort = QStringLiteral("Port=%1;TDS_Version=7.4;").arg(m_refused.port());
        QTest::newRow("refused port, FreeTDS")
                << testsupport::OdbcRegistry::freetdsDriver() << refusedPort << QStringLiteral("sa")
                << QStringLiteral("[FreeTDS][SQL Server]Unable to connect") << QStringLiteral("p;w{d'x") << 2;
        QTest::newRow("password FreeTDS cannot carry")
                << testsupport::OdbcRegistry::freetdsDriver() << refusedPort << QStringLiteral("sa")
                << QStringLiteral("密码含有数据库驱动“SQL Server”不能传递的字符：\"}\"")
                << kPassword << 1;
        if (!m_pg)
            return;
        const QString port = QStringLiteral("Port=%1;").arg(m_pg->port());
        QTest::newRow("wrong password, PostgreSQL")
                << testsupport::OdbcRegistry::postgresDriver() << port << m_pg->user()
                << QStringLiteral("password authentication failed") << kPassword << 2;
        // The server repeats the user name in its refusal; here it is the password as well.
        QTest::newRow("password repeated by the server")
                << testsupport::OdbcRegistry::postgresDriver() << port << kPassword
                << QStringLiteral("password authentication failed") << kPassword << 2;
    }

    void lookupFailureHidesThePassword()
    {
        QFETCH(QString, driverLibrary);
        QFETCH(QString, attributes);
        QFETCH(QString, user);
        QFETCH(QString, reason);
        QFETCH(QString, password);
        QFETCH(int, exitCode);

        if (driverLibrary.isEmpty())
            m_registry.add(QStringLiteral("SQL Server"), QStringLiteral("/nonexistent/libnosuchodbc.so"));
        else
            m_registry.add(QStringLiteral("SQL Server"), driverLibrary);

        // A program folder of its own: the executable takes its settings from beside itself.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(QStringLiteral(BARCODE_LABELS), exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            QFile install(dir.filePath(QStringLiteral("install.ini")));
            QVERIFY(install.open(QIODevice::WriteOnly));
            install.write("[install]\nodbc_driver=SQL Server\nodbc_attributes=" + attributes.toUtf8() + "\n");
        }
        const data::CredentialCipher cipher;
        data::IniFile ini(dir.filePath(QStringLiteral("system.ini")));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = user;
        settings.password = password;
        data::saveDbSettings(ini, cipher, settings);
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("postgres"));
        const QString enciphered = cipher.encipher(password);
        QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("pwd"), QString()), enciphered);

        QProcess process;
        process.start(exe, {QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901234567892")});
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString out = QString::fromUtf8(process.readAllStandardOutput());

        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == exitCode, qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        for (const QString &secret : {password, enciphered}) {
            QVERIFY2(!err.contains(secret, Qt::CaseInsensitive), qPrintable(err));
            QVERIFY2(!out.contains(secret, Qt::CaseInsensitive), qPrintable(out));
        }
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
