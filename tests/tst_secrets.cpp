// The password never shows: when a look-up from the command line fails because the server
// refuses the login, is not there, or the driver is missing, what the program prints names
// the driver's reason but holds neither the password nor its enciphered form. The passwords
// hold what each driver can carry: ';', braces and a quote for PostgreSQL, ';' and '{' inside
// braces for FreeTDS. A password FreeTDS cannot carry is refused before connecting, and the
// refusal names the field and the character, not the password. Over the line to the suite's
// server (the scripted one, through FreeTDS) neither the user name nor the password travels
// readable, with the installation's default encryption; nor does a query or a result when
// someone between the two answers the program's connections that the server will encrypt
// the login only.

#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"
#include "testsupport/Files.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsMiddle.h"
#include "testsupport/TdsServer.h"
#include "testsupport/TestCertificates.h"
#include "testsupport/PgServer.h"
#include "testsupport/TcpPort.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("p;w{d}'x");

} // namespace

Q_DECLARE_METATYPE(testsupport::TdsServer::Encryption)

class TestSecrets : public QObject
{
    Q_OBJECT

private:
    /// Runs "--lookup barcode 0123" from a program folder of its own whose install.ini
    /// holds the FreeTDS attributes with @p port and @p lines, as @p clerk with @p secret;
    /// returns the exit code.
    int lookup(int port, const QByteArray &lines, const QString &clerk, const QString &secret, QString *out,
               QString *err)
    {
        QTemporaryDir dir;
        if (!dir.isValid())
            qFatal("no temporary folder");
        const QString exe = dir.filePath(QStringLiteral("barcode-labels"));
        if (!QFile::copy(QStringLiteral(BARCODE_LABELS), exe)
            || !QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("the program cannot be copied");
        const QByteArray install
            = "[install]\nodbc_attributes=Port=" + QByteArray::number(port) + ";TDS_Version=7.4;Timeout=30;\n";
        if (!testsupport::putFile(dir.filePath(QStringLiteral("install.ini")), install + lines))
            qFatal("install.ini cannot be written");
        const data::CredentialCipher cipher;
        data::IniFile ini(dir.filePath(QStringLiteral("system.ini")));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = clerk;
        settings.password = secret;
        settings.accountSetName = QStringLiteral("Shop");
        data::saveDbSettings(ini, cipher, settings);
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("KalvexSys"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));

        QProcess process;
        process.start(exe, {QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("0123")});
        if (!process.waitForFinished(60000))
            qFatal("the look-up did not end: %s", qPrintable(process.errorString()));
        *err = QString::fromUtf8(process.readAllStandardError());
        *out = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }

    testsupport::OdbcRegistry m_registry;
    std::unique_ptr<testsupport::PgServer> m_pg;
    testsupport::TcpPort m_refused;  // nothing ever listens here
    QTemporaryDir m_certificateDir;
    testsupport::TestCertificates m_certificates;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_certificateDir.isValid());
        m_certificates = testsupport::TestCertificates::make(m_certificateDir.path());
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

    void lookupOverTheLineKeepsTheLoginUnreadable_data()
    {
        using E = testsupport::TdsServer::Encryption;
        QTest::addColumn<E>("answer");             // the server's pre-login answer
        QTest::addColumn<QString>("certificate");  // that it shows
        QTest::addColumn<QByteArray>("lines");     // more of install.ini
        QTest::addColumn<QString>("reason");       // on standard error; empty: the look-up ran
        QTest::addColumn<bool>("readable");        // what README warns of for encryption=off

        const QByteArray caFile = "ca_file=" + m_certificates.caFile.toUtf8() + '\n';

        QTest::newRow("certificate checked") << E::On << m_certificates.forLoopback << caFile << QString() << false;
        QTest::newRow("server without encryption")
            << E::NotSupported << QString() << QByteArray() << QStringLiteral("不支持加密。用户名和密码都没有发送。")
            << false;
        QTest::newRow("certificate of another authority")
            << E::On << m_certificates.ofOtherAuthority << caFile << QStringLiteral("的证书被拒绝") << false;
        QTest::newRow("encryption off") << E::NotSupported << QString() << QByteArray("encryption=off\n") << QString()
                                        << true;
    }

    // The command line as a shop runs it, with the installation's defaults: whatever the
    // server, neither the user name nor the password crosses the line readable.
    void lookupOverTheLineKeepsTheLoginUnreadable()
    {
        QFETCH(testsupport::TdsServer::Encryption, answer);
        QFETCH(QString, certificate);
        QFETCH(QByteArray, lines);
        QFETCH(QString, reason);
        QFETCH(bool, readable);

        const QString clerk = QStringLiteral("kalvex_clerk");
        const QString secret = QStringLiteral("p;w{d'x Secret");  // all that FreeTDS carries
        testsupport::TdsServer server(clerk, secret);
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"), testsupport::accountSetSchema() + testsupport::lookupFixtureRows());
        server.setEncryption(answer, certificate, m_certificates.key);
        m_registry.add(QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver());

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(QStringLiteral(BARCODE_LABELS), exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QByteArray install = "[install]\nodbc_attributes=Port=" + QByteArray::number(server.port())
                             + ";TDS_Version=7.4;Timeout=30;\n";
        QVERIFY(testsupport::putFile(dir.filePath(QStringLiteral("install.ini")), install + lines));
        const data::CredentialCipher cipher;
        data::IniFile ini(dir.filePath(QStringLiteral("system.ini")));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = clerk;
        settings.password = secret;
        settings.accountSetName = QStringLiteral("Shop");
        data::saveDbSettings(ini, cipher, settings);
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("KalvexSys"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));

        QProcess process;
        process.start(exe, {QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("0123")});
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        if (reason.isEmpty()) {
            QVERIFY2(process.exitCode() == 0, qPrintable(err));
            QVERIFY2(out.contains(QStringLiteral("无编码货品")), qPrintable(out));
            QCOMPARE(server.logins(), 2);  // the system database, then the account set
        } else {
            QCOMPARE(process.exitCode(), 2);
            QVERIFY2(err.contains(reason), qPrintable(err));
            QCOMPARE(server.logins(), 0);
        }
        // LOGIN7 carries the user name as UTF-16 and the password in the same, each byte's
        // halves swapped and XORed with 0xA5: neither may stand in what the server received.
        const QByteArray line = server.received();
        const QByteArray user(reinterpret_cast<const char *>(clerk.utf16()), clerk.size() * 2);
        QByteArray password(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        for (char &b : password)
            b = char((((quint8(b) << 4) | (quint8(b) >> 4)) & 0xff) ^ 0xa5);
        QVERIFY(!line.isEmpty());
        QCOMPARE(line.contains(user), readable);
        QCOMPARE(line.contains(password), readable);
    }

    void manInTheMiddleLearnsNothing_data()
    {
        QTest::addColumn<QByteArray>("answers");  // the pre-login answers he gives, connection by connection
        QTest::addColumn<int>("logins");          // that reach the server

        // The look-up makes two connections: the system database's, then the account set's.
        QTest::newRow("on, then off") << QByteArray("\x01\x00", 2) << 1;
        QTest::newRow("off, then on") << QByteArray("\x00\x01", 2) << 0;
        QTest::newRow("not supported, then on") << QByteArray("\x02\x01", 2) << 0;
        QTest::newRow("on, on: he passes it on") << QByteArray("\x01\x01", 2) << 2;
    }

    // Someone between the clerk and a server that encrypts everything rewrites the server's
    // pre-login answer on some of the program's connections to "off" (the login alone
    // encrypted) or "not supported". The connection that gets such an answer sends nothing of
    // a login, and the look-up fails naming the server and the encryption; what crossed holds
    // neither the user name, the query nor a goods name readable.
    void manInTheMiddleLearnsNothing()
    {
        QFETCH(QByteArray, answers);
        QFETCH(int, logins);

        const QString clerk = QStringLiteral("kalvex_clerk");
        const QString secret = QStringLiteral("p;w{d'x Secret");
        testsupport::TdsServer server(clerk, secret);
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"), testsupport::accountSetSchema() + testsupport::lookupFixtureRows());
        server.setEncryption(testsupport::TdsServer::Encryption::On, m_certificates.forLoopback, m_certificates.key);
        m_registry.add(QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver());
        testsupport::TdsMiddle middle(server.port(), std::vector<quint8>(answers.begin(), answers.end()));

        QString out;
        QString err;
        const int exitCode = lookup(middle.port(), "ca_file=" + m_certificates.caFile.toUtf8() + '\n', clerk,
                                    secret, &out, &err);
        QCOMPARE(server.logins(), logins);
        if (logins == 2) {
            QVERIFY2(exitCode == 0, qPrintable(err));
            QVERIFY2(out.contains(QStringLiteral("无编码货品")), qPrintable(out));
        } else {
            QCOMPARE(exitCode, 2);
            const QString refusal
                = answers.at(logins) == 0 ? QStringLiteral("只肯加密登录") : QStringLiteral("不支持加密");
            QVERIFY2(err.contains(QStringLiteral("服务器“127.0.0.1”（端口 %1）").arg(middle.port())), qPrintable(err));
            QVERIFY2(err.contains(refusal), qPrintable(err));
            QVERIFY2(!err.contains(QStringLiteral("Secret")), qPrintable(err));
        }
        QCOMPARE(middle.connections(), logins == 2 ? 2 : logins + 1);
        const QByteArray line = middle.crossed();
        QVERIFY(!line.isEmpty());
        const auto utf16 = [](const QString &text) {
            return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        };
        for (const QString &readable : {clerk, QStringLiteral("accset"), QStringLiteral("0123"),
                                        QStringLiteral("无编码货品"), QStringLiteral("KalvexSys")}) {
            QVERIFY2(!line.contains(utf16(readable)), qPrintable(readable));
            QVERIFY2(!line.contains(readable.toUtf8()), qPrintable(readable));
        }
        QVERIFY(!line.contains(QByteArray::fromHex("cedeb1e0c2ebbbf5c6b7")));  // 无编码货品 in GBK
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
