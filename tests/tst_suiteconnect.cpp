// The connect sequence of the suite's server (data::SuiteConnector) through the FreeTDS ODBC
// driver registered as "SQL Server", against the scripted TDS server of testsupport: the
// encryption that install.ini asks for and the server's certificate (TLS inside the pre-login,
// certificates of a test authority), the server forms HOST, HOST,PORT and HOST\INSTANCE
// (through a scripted SQL Server Browser), and the failures as the clerk reads them, in Chinese.

#include "data/AccountSets.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/InstallSettings.h"
#include "data/SuiteConnection.h"
#include "testsupport/Files.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqlBrowser.h"
#include "testsupport/TcpPort.h"
#include "testsupport/TdsServer.h"
#include "testsupport/TestCertificates.h"
#include "translations/Translations.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(testsupport::TdsServer::Encryption)

namespace {

const QString user = QStringLiteral("sa");
// With a ';', so that the password travels braced in the connection text.
const QString password = QStringLiteral("tds;Secret");
const QString systemDatabase = QStringLiteral("KalvexSys");

// The system database's account sets, in the order the server returns them.
const QStringList accountSets{QStringLiteral("总店"), QStringLiteral("分店（东区）"), QStringLiteral("Shop")};

QString accountSetScript()
{
    QString names = QStringLiteral("create table accset(name varchar(50));");
    for (const QString &name : accountSets)
        names += QStringLiteral("insert into accset values ('%1');").arg(name);
    return names;
}

} // namespace

class SuiteConnectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void encryptionSetting_data();
    void encryptionSetting();
    void encryptedServers_data();
    void encryptedServers();
    void serverForms_data();
    void serverForms();
    void connectFailuresSayWhatToCheck_data();
    void connectFailuresSayWhatToCheck();
    void silentServerRefusedByThePreloginQuestion();
    void valuesLongerThanTheirColumnRefused_data();
    void valuesLongerThanTheirColumnRefused();

private:
    /// The installation settings read from an install.ini holding @p lines, which name the
    /// scripted server's port in odbc_attributes as a shop names its server's.
    data::InstallSettings installSettings(const QByteArray &lines);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver()}}};
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::TdsServer> m_server;
    testsupport::TestCertificates m_certificates;
};

void SuiteConnectTest::initTestCase()
{
    // The messages as the clerk reads them.
    translations::installChinese(*QCoreApplication::instance());
    QVERIFY2(!testsupport::OdbcRegistry::freetdsDriver().isEmpty(), "the FreeTDS ODBC driver is not installed");
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<testsupport::TdsServer>(user, password);
    m_server->addDatabase(systemDatabase, accountSetScript());
    m_certificates = testsupport::TestCertificates::make(m_dir.path());
}

data::InstallSettings SuiteConnectTest::installSettings(const QByteArray &lines)
{
    QByteArray content = "[install]\n" + lines;
    if (!lines.contains("odbc_attributes"))
        content += "odbc_attributes=TDS_Version=7.4;Timeout=30;";
    const QByteArray port = "odbc_attributes=Port=" + QByteArray::number(m_server->port()) + ';';
    content.replace(QByteArray("odbc_attributes="), port);
    if (!testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")), content + '\n'))
        qFatal("install.ini cannot be written");
    return data::InstallSettings::load(m_dir.path());
}

void SuiteConnectTest::encryptionSetting_data()
{
    QTest::addColumn<QByteArray>("lines");  // of install.ini
    QTest::addColumn<int>("prelogins");     // that reach the server
    QTest::addColumn<QString>("refusal");   // part of the message; empty: logged in

    // This server answers that it does not support encryption.
    const QString unsupported = QStringLiteral("不支持加密。用户名和密码都没有发送。");
    QTest::newRow("not set: required") << QByteArray() << 1 << unsupported;
    QTest::newRow("require") << QByteArray("Encryption=require\n") << 1 << unsupported;
    QTest::newRow("off") << QByteArray("encryption=off\n") << 1 << QString();
    // Asked for where offered: this server offers none, so the login goes in the clear.
    QTest::newRow("request") << QByteArray("encryption=request\n") << 1 << QString();
    // FreeTDS would take the attribute over the program's setting.
    QTest::newRow("Encryption in odbc_attributes")
        << QByteArray("odbc_attributes=TDS_Version=7.4;Encryption=off\n") << 0
        << QStringLiteral("install.ini 的 odbc_attributes 中写了 Encryption");
    // FreeTDS would connect to the address itself, past the program's relay.
    QTest::newRow("Address in odbc_attributes")
        << QByteArray("odbc_attributes=TDS_Version=7.4;Address=127.0.0.1\n") << 0
        << QStringLiteral("install.ini 的 odbc_attributes 中写了 Address");
    // Settings that another driver would not apply are refused, not ignored.
    QTest::newRow("certificate settings with another driver")
        << "odbc_driver=" + testsupport::OdbcRegistry::sqliteDriver().toUtf8() + "\ntrust_server_certificate=yes\n" << 0
        << QStringLiteral("只对 FreeTDS 驱动有效");
}

void SuiteConnectTest::encryptionSetting()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, prelogins);
    QFETCH(QString, refusal);

    const data::InstallSettings install = installSettings(lines);
    const int preloginsBefore = m_server->prelogins();
    const int logins = m_server->logins();
    QString message = QStringLiteral("<opened>");
    data::Connection connection;
    try {
        data::SuiteConnector(install).openSystem(connection, {QStringLiteral("127.0.0.1"), user, password},
                                                 systemDatabase);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    QCOMPARE(m_server->prelogins(), preloginsBefore + prelogins);
    if (refusal.isEmpty()) {
        QCOMPARE(message, QStringLiteral("<opened>"));
        QCOMPARE(m_server->logins(), logins + 1);
    } else {
        // Refused before the login: the password never crossed the line.
        QCOMPARE(m_server->logins(), logins);
        QVERIFY2(message.contains(refusal), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Secret")), qPrintable(message));
    }
}

void SuiteConnectTest::encryptedServers_data()
{
    using E = testsupport::TdsServer::Encryption;
    QTest::addColumn<E>("answer");          // the server's pre-login answer
    QTest::addColumn<QString>("certificate");  // that the server shows
    QTest::addColumn<QByteArray>("lines");  // of install.ini
    QTest::addColumn<QString>("refusal");   // part of the message; empty: logged in

    const testsupport::TestCertificates &c = m_certificates;
    const QByteArray caFile = "ca_file=" + c.caFile.toUtf8() + '\n';
    // The message says why, as the program reads the certificate itself.
    const QString otherAuthority = QStringLiteral("的证书被拒绝：它不是由文件“%1”（ca_file）中的证书机构签发的").arg(c.caFile);
    QTest::newRow("certificate of the authority in ca_file") << E::On << c.forLoopback << caFile << QString();
    QTest::newRow("certificate of another authority") << E::On << c.ofOtherAuthority << caFile << otherAuthority;
    QTest::newRow("certificate for another host name")
        << E::On << c.forOtherHost << caFile
        << QStringLiteral("的证书被拒绝：它是签发给 other.example 的，不是签发给“127.0.0.1”的");
    // An address counts only in the subjectAltName; the message says where it stands.
    QTest::newRow("address in the CN only")
        << E::On << c.ipInCommonNameOnly << caFile
        << QStringLiteral("的证书被拒绝：它只在主体的通用名（CN）中写了地址 127.0.0.1，而 IP 地址写在 CN 中不算数："
                          "地址须写在 subjectAltName 中（IP:127.0.0.1）");
    QTest::newRow("address in the subjectAltName only") << E::On << c.ipInAlternativeOnly << caFile << QString();
    // The test authority is in no system's trust store.
    QTest::newRow("system trust store") << E::On << c.forLoopback << QByteArray()
                                        << QStringLiteral("的证书被拒绝：它不是由系统的受信任证书库中的证书机构签发的");
    QTest::newRow("any certificate, when told to trust it")
        << E::On << c.ofOtherAuthority << QByteArray("trust_server_certificate=yes\n") << QString();
    // Where a server encrypts, encryption=request checks its certificate as well.
    QTest::newRow("request: certificate checked")
        << E::On << c.forLoopback << "encryption=request\n" + caFile << QString();
    QTest::newRow("request: certificate of another authority")
        << E::On << c.ofOtherAuthority << "encryption=request\n" + caFile << otherAuthority;
    // A server that would encrypt the login alone and then send every query in the clear.
    QTest::newRow("login encrypted, the rest in the clear")
        << E::Off << c.forLoopback << caFile << QStringLiteral("只肯加密登录");
}

void SuiteConnectTest::encryptedServers()
{
    QFETCH(testsupport::TdsServer::Encryption, answer);
    QFETCH(QString, certificate);
    QFETCH(QByteArray, lines);
    QFETCH(QString, refusal);

    // A user name long enough that it cannot stand in the ciphertext by chance.
    const QString clerk = QStringLiteral("kalvex_clerk");
    testsupport::TdsServer server(clerk, password);
    server.addDatabase(systemDatabase, accountSetScript());
    server.setEncryption(answer, certificate, m_certificates.key);
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                     + ";TDS_Version=7.4;Timeout=30;\n" + lines));
    const data::InstallSettings install = data::InstallSettings::load(m_dir.path());

    QString message = QStringLiteral("<opened>");
    QStringList listed;
    try {
        data::Connection connection;
        data::SuiteConnector(install).openSystem(connection, {QStringLiteral("127.0.0.1"), clerk, password},
                                                 systemDatabase);
        data::Query query(&connection);
        listed = data::readAccountSets(query);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    const QByteArray line = server.received();
    const auto utf16 = [](const QString &text) {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // Neither the login nor a query crossed the line readable.
    QVERIFY(!line.contains(utf16(clerk)));
    QVERIFY(!line.contains(utf16(QStringLiteral("accset"))));
    if (refusal.isEmpty()) {
        QCOMPARE(message, QStringLiteral("<opened>"));
        QCOMPARE(listed, accountSets);
        QCOMPARE(server.logins(), 1);
    } else {
        QVERIFY2(message.contains(refusal), qPrintable(message));
        QCOMPARE(server.logins(), 0);
        QVERIFY2(!message.contains(QStringLiteral("Secret")), qPrintable(message));
    }
}

void SuiteConnectTest::serverForms_data()
{
    QTest::addColumn<QString>("server");   // %1: the server's TCP port
    QTest::addColumn<int>("browser");      // 0: none of the test's, 1: answering, 2: silent on UDP 1434
    QTest::addColumn<QStringList>("refusal");  // parts of the message; empty: logged in

    QTest::newRow("HOST,PORT") << QStringLiteral("127.0.0.1,%1") << 0 << QStringList();
    QTest::newRow("(local),PORT") << QStringLiteral("(local),%1") << 0 << QStringList();
    QTest::newRow(".\\INSTANCE") << QStringLiteral(".\\SQLEXPRESS") << 1 << QStringList();
    QTest::newRow("HOST\\INSTANCE") << QStringLiteral("127.0.0.1\\SQLEXPRESS") << 1 << QStringList();
    QTest::newRow("instance in other letter case") << QStringLiteral("127.0.0.1\\sqlexpress") << 1 << QStringList();
    // The browser answers for the instances it has only.
    QTest::newRow("unknown instance") << QStringLiteral("127.0.0.1\\KALVEX2") << 1
                                      << QStringList{QStringLiteral("实例“KALVEX2”"), QStringLiteral("UDP 端口")};
    // Silent where it can bind the port (as root), and nothing there otherwise: the same to the program.
    QTest::newRow("silent browser") << QStringLiteral("127.0.0.1\\SQLEXPRESS") << 2
                                    << QStringList{QStringLiteral("实例“SQLEXPRESS”"), QStringLiteral("UDP 端口 1434")};
    QTest::newRow("port that is no number") << QStringLiteral("127.0.0.1,14x3") << 0
                                            << QStringList{QStringLiteral("不是 1 到 65535 之间的端口号")};
    QTest::newRow("blank after the host") << QStringLiteral("127.0.0.1 ") << 0
                                          << QStringList{QStringLiteral("不是主机名或地址")};
    // A line break would end the host's line in FreeTDS's configuration file.
    QTest::newRow("line break after the host") << QStringLiteral("127.0.0.1\n") << 0
                                               << QStringList{QStringLiteral("不是主机名或地址")};
}

void SuiteConnectTest::serverForms()
{
    QFETCH(QString, server);
    QFETCH(int, browser);
    QFETCH(QStringList, refusal);

    // No Port attribute: the port comes from the server's text or from the browser.
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nencryption=off\nodbc_attributes=TDS_Version=7.4;Timeout=30;\n"));
    const data::InstallSettings install = data::InstallSettings::load(m_dir.path());
    std::unique_ptr<testsupport::SqlBrowser> scripted;
    int browserPort = 1434;
    if (browser == 1) {
        scripted = std::make_unique<testsupport::SqlBrowser>(QStringLiteral("SQLEXPRESS"), m_server->port());
        browserPort = scripted->port();
        QVERIFY(browserPort > 0);
    } else if (browser == 2) {
        scripted = std::make_unique<testsupport::SqlBrowser>(QStringLiteral("SQLEXPRESS"), m_server->port(), true, 1434);
    }
    const int logins = m_server->logins();
    QElapsedTimer timer;
    timer.start();
    QString message = QStringLiteral("<opened>");
    data::Connection connection;
    try {
        data::SuiteConnector(install, browserPort)
            .openSystem(connection, {QString(server).replace(QStringLiteral("%1"), QString::number(m_server->port())), user, password},
                        systemDatabase);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    if (refusal.isEmpty()) {
        QCOMPARE(message, QStringLiteral("<opened>"));
        QCOMPARE(m_server->logins(), logins + 1);
        return;
    }
    for (const QString &part : refusal)
        QVERIFY2(message.contains(part), qPrintable(message));
    QCOMPARE(m_server->logins(), logins);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

void SuiteConnectTest::connectFailuresSayWhatToCheck_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("accountSet");  // empty: the system database
    QTest::addColumn<int>("port");            // 0: the scripted server's
    QTest::addColumn<QStringList>("lines");   // of the message, the driver's text last

    const QString f = QStringLiteral("[FreeTDS][SQL Server]");
    QTest::newRow("wrong password")
        << QStringLiteral("tds;Wrong") << QString() << 0
        << QStringList{QStringLiteral("无法连接服务器“127.0.0.1”的系统数据库“KalvexSys”：服务器拒绝了用户“sa”的登录。"
                                      "请检查用户名和密码。"),
                       f + QStringLiteral("Login failed for user 'sa'.")};
    QTest::newRow("missing account set")
        << password << QStringLiteral("分店") << 0
        << QStringList{QStringLiteral("无法打开帐套“分店”：数据库“acc_分店”不存在，或者用户“sa”无权打开它。请检查帐套是否存在。"),
                       f + QStringLiteral("Cannot open database \"acc_分店\" requested by the login. The login failed."),
                       f + QStringLiteral("Login failed for user 'sa'.")};
    QTest::newRow("nothing listening")
        << password << QString() << -1
        << QStringList{QStringLiteral("无法连接服务器“127.0.0.1”的系统数据库“KalvexSys”：无法连接到服务器“127.0.0.1”（端口 %1）。"
                                      "请检查服务器地址和端口、服务器是否已启动，以及防火墙是否放行。"),
                       QStringLiteral("Connection refused")};
}

void SuiteConnectTest::connectFailuresSayWhatToCheck()
{
    QFETCH(QString, secret);
    QFETCH(QString, accountSet);
    QFETCH(int, port);
    QFETCH(QStringList, lines);

    testsupport::TcpPort refused;
    const int used = port < 0 ? refused.port() : m_server->port();
    if (port < 0)
        lines[0] = lines[0].arg(used);
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nencryption=off\nodbc_attributes=Port=" + QByteArray::number(used)
                                     + ";TDS_Version=7.4;Timeout=30;\n"));
    const data::SuiteConnector connector(data::InstallSettings::load(m_dir.path()));
    const data::SuiteLogin login{QStringLiteral("127.0.0.1"), user, secret};
    QString message = QStringLiteral("<opened>");
    data::Connection connection;
    try {
        if (accountSet.isEmpty())
            connector.openSystem(connection, login, systemDatabase);
        else
            connector.openAccount(connection, login, QStringLiteral("acc_"), accountSet);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    const QStringList shown = message.split(u'\n');
    QCOMPARE(shown.first(), lines.first());
    for (const QString &line : lines.mid(1))
        QVERIFY2(shown.mid(1).contains(line), qPrintable(message));
}

void SuiteConnectTest::silentServerRefusedByThePreloginQuestion()
{
    // The kernel completes the handshake, and nothing ever answers.
    testsupport::TcpPort silent;
    silent.listen();
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nodbc_attributes=Port=" + QByteArray::number(silent.port())
                                     + ";TDS_Version=7.4;Timeout=30;\n"));
    data::Connection connection;
    connection.setLoginTimeout(2);
    QElapsedTimer timer;
    timer.start();
    QString message = QStringLiteral("<opened>");
    try {
        data::SuiteConnector(data::InstallSettings::load(m_dir.path()))
            .openSystem(connection, {QStringLiteral("127.0.0.1"), user, password}, systemDatabase);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    QCOMPARE(message, QStringLiteral("无法连接服务器“127.0.0.1”的系统数据库“KalvexSys”：服务器“127.0.0.1”（端口 %1）接受了连接，"
                                     "但没有应答。请检查地址和端口是否是 SQL Server 的。")
                          .arg(silent.port()));
    QVERIFY2(timer.elapsed() >= 1900 && timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void SuiteConnectTest::valuesLongerThanTheirColumnRefused_data()
{
    using E = testsupport::TdsServer::Encryption;
    QTest::addColumn<E>("answer");          // the server's pre-login answer
    QTest::addColumn<QByteArray>("lines");  // of install.ini
    QTest::addColumn<QString>("type");      // the server declares for the column short_name
    QTest::addColumn<QString>("value");     // that it sends
    QTest::addColumn<QString>("size");      // the value's bytes and the declared ones, as the message says

    const QByteArray require = "ca_file=%1\n";
    // 冰红茶 is six bytes of GBK in a varchar, six of UTF-16 in an nvarchar.
    QTest::newRow("varchar(2), three characters") << E::On << require << QStringLiteral("varchar(2)")
                                                  << QStringLiteral("冰红茶") << QStringLiteral("6 字节，长于该列声明的 2 字节");
    QTest::newRow("nvarchar(2), three characters") << E::On << require << QStringLiteral("nvarchar(2)")
                                                   << QStringLiteral("冰红茶") << QStringLiteral("6 字节，长于该列声明的 4 字节");
    QTest::newRow("char(4), five letters") << E::On << require << QStringLiteral("char(4)") << QStringLiteral("abcde")
                                           << QStringLiteral("5 字节，长于该列声明的 4 字节");
    // The other settings of encryption go through the same check.
    QTest::newRow("encryption=off") << E::NotSupported << QByteArray("encryption=off\n") << QStringLiteral("varchar(2)")
                                    << QStringLiteral("冰红茶") << QStringLiteral("6 字节，长于该列声明的 2 字节");
    QTest::newRow("encryption=request, the login alone encrypted")
        << E::Off << QByteArray("encryption=request\n") + require << QStringLiteral("varchar(2)")
        << QStringLiteral("冰红茶") << QStringLiteral("6 字节，长于该列声明的 2 字节");
}

// A server that declares a text column shorter than the values it sends: FreeTDS would keep
// what the declared size holds and drop the rest without a word. The rows before such a value
// come; at the value, the read fails naming the column, the sizes and the goods code, and no
// part of the value is shown.
void SuiteConnectTest::valuesLongerThanTheirColumnRefused()
{
    QFETCH(testsupport::TdsServer::Encryption, answer);
    QFETCH(QByteArray, lines);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, size);

    testsupport::TdsServer server(user, password);
    server.addDatabase(systemDatabase,
                       QStringLiteral("create table goods(code varchar(10), short_name varchar(50));"
                                      "insert into goods values ('A1', '冰');"
                                      "insert into goods values ('A2', '%1');").arg(value));
    server.setColumnType(QStringLiteral("short_name"), type);
    server.setEncryption(answer, m_certificates.forLoopback, m_certificates.key);
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                     + ";TDS_Version=7.4;Timeout=30;\n"
                                     + QString::fromUtf8(lines).arg(m_certificates.caFile).toUtf8()));
    data::Connection connection;
    data::SuiteConnector(data::InstallSettings::load(m_dir.path()))
        .openSystem(connection, {QStringLiteral("127.0.0.1"), user, password}, systemDatabase);
    data::Query query(&connection);
    query.setSql(QStringLiteral("select code, short_name from goods order by code"));
    QStringList read;
    QString message;
    try {
        for (query.open(); !query.atEnd(); query.next())
            read << query.text(0) + u'=' + query.text(1);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    QCOMPARE(read, QStringList{QStringLiteral("A1=冰")});
    QVERIFY2(message.contains(QStringLiteral("列“short_name”的一个值有 ") + size), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("“A2”")), qPrintable(message));
    // The connection serves the next statement.
    query.close();
    query.setSql(QStringLiteral("select code from goods where code = 'A1'"));
    query.open();
    QCOMPARE(query.text(0), QStringLiteral("A1"));
}

QTEST_GUILESS_MAIN(SuiteConnectTest)
#include "tst_suiteconnect.moc"
