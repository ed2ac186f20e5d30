// The connection texts under each driver's own grammar: no value that the clerk types, that
// system.ini holds or that the system database returns can add, end or change an attribute.
// What a driver cannot carry is refused before anything connects, naming the field and the
// characters. Checked with the real drivers: a listening port shows whether FreeTDS was sent
// elsewhere, a library that leaves a mark shows whether the SQLite driver loaded it.

#include "data/AccountSets.h"
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TcpPort.h"
#include "testsupport/TdsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString FreeTds = QStringLiteral("SQL Server");
const QString Sqlite = QStringLiteral("Demo SQLite");
const QString Postgres = QStringLiteral("PostgreSQL Unicode");
const QString Unknown = QStringLiteral("Unregistered Driver");

enum class Field { Server, Sysdb, Dbleft, AccountSet, User, Password };

struct Login
{
    QString server = QStringLiteral("127.0.0.1");
    QString sysdb = QStringLiteral("KalvexSys");
    QString dbleft;
    QString accountSet;
    QString user = QStringLiteral("sa");
    QString password = QStringLiteral("secret");
};

Login with(Field field, const QString &value)
{
    Login login;
    switch (field) {
    case Field::Server: login.server = value; break;
    case Field::Sysdb: login.sysdb = value; break;
    case Field::Dbleft: login.dbleft = value; break;
    case Field::AccountSet: login.accountSet = value; break;
    case Field::User: login.user = value; break;
    case Field::Password: login.password = value; break;
    }
    return login;
}

// The text as the program builds it: the system database, or the account set's when one of
// its parts is given.
QString textFor(const QString &driver, const Login &l, const QString &extra)
{
    const data::DatabaseName database = l.dbleft.isEmpty() && l.accountSet.isEmpty()
            ? data::systemDatabaseName(l.sysdb)
            : data::accountDatabaseName(l.dbleft, l.accountSet);
    return data::suiteConnectionText(driver, l.server, database, l.user, l.password, extra);
}

// The refusal's message, or "" when the text was built.
QString refusalFor(const QString &driver, const Login &login, QString *text = nullptr)
{
    try {
        const QString built = textFor(driver, login, QStringLiteral("TDS_Version=7.4;"));
        if (text)
            *text = built;
        return QString();
    } catch (const data::Failure &failure) {
        return failure.isRefusal() ? failure.message() : QStringLiteral("<not a refusal> ") + failure.message();
    }
}

QString openFailure(const QString &text)
{
    data::Connection connection;
    connection.setLoginTimeout(3);
    connection.setConnectionText(text);
    try {
        connection.open();
    } catch (const data::Failure &failure) {
        return failure.message();
    }
    return connection.isOpen() ? QStringLiteral("<opened>") : QStringLiteral("<closed>");
}

} // namespace

class ConnectionTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valuesAreCarriedAsTheDriverReadsThem_data();
    void valuesAreCarriedAsTheDriverReadsThem();
    void uncarriableValuesAreRefusedByField_data();
    void uncarriableValuesAreRefusedByField();
    void freetdsIsNeverSentToAnotherPortOrFile();
    void freetdsLogsInWithSemicolonsAndOpeningBraces();
    void sqliteNeverLoadsALibraryFromAValue();
    void hostileAccountSetNamesAreLeftOut();
    void oneLetterPasswordMasksNoOtherWord();
    void storeTextNamesTheFileBesideTheProgram();
    void storeFolderWithSemicolonStillOpens();

private:
    QString probeMark() const { return m_dir.filePath(QStringLiteral("probe-mark")); }

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{FreeTds, testsupport::OdbcRegistry::freetdsDriver()},
                                          {Sqlite, testsupport::OdbcRegistry::sqliteDriver()}}};
    QTemporaryDir m_dir;
};

void ConnectionTextTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!testsupport::OdbcRegistry::freetdsDriver().isEmpty(), "the FreeTDS ODBC driver is not installed");
    QVERIFY2(!testsupport::OdbcRegistry::sqliteDriver().isEmpty(), "the SQLite ODBC driver is not installed");
    qputenv("BARCODE_LOADEXT_MARK", QFile::encodeName(probeMark()));
    QCOMPARE(data::driverGrammar(FreeTds), data::DriverGrammar::FreeTds);
    QCOMPARE(data::driverGrammar(Sqlite), data::DriverGrammar::Sqlite);
    QCOMPARE(data::driverGrammar(Postgres), data::DriverGrammar::PostgreSql);
    QCOMPARE(data::driverGrammar(Unknown), data::DriverGrammar::Strictest);
}

void ConnectionTextTest::valuesAreCarriedAsTheDriverReadsThem_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral("Server= 10.0.0.1;Database=KalvexSys;Uid=sa ;Pwd=");
    const auto text = [&head](const QString &driver, const QString &pwd) -> QString {
        return QStringLiteral("Driver={%1};").arg(driver) + head + pwd + QStringLiteral(";TDS_Version=7.4;");
    };
    QTest::newRow("freetds plain") << FreeTds << QStringLiteral("pw") << text(FreeTds, QStringLiteral("pw"));
    QTest::newRow("freetds semicolon in braces")
        << FreeTds << QStringLiteral("a;Port=1;b") << text(FreeTds, QStringLiteral("{a;Port=1;b}"));
    QTest::newRow("freetds opening brace") << FreeTds << QStringLiteral("{x") << text(FreeTds, QStringLiteral("{{x}"));
    QTest::newRow("freetds chinese and blanks")
        << FreeTds << QStringLiteral(" 密码 ") << text(FreeTds, QStringLiteral(" 密码 "));
    QTest::newRow("postgres doubles the closing brace")
        << Postgres << QStringLiteral("pg;pass}word") << text(Postgres, QStringLiteral("{pg;pass}}word}"));
    QTest::newRow("sqlite equals sign") << Sqlite << QStringLiteral("a=b") << text(Sqlite, QStringLiteral("a=b"));
    QTest::newRow("unknown driver plain") << Unknown << QStringLiteral("x y") << text(Unknown, QStringLiteral("x y"));
}

void ConnectionTextTest::valuesAreCarriedAsTheDriverReadsThem()
{
    QFETCH(QString, driver);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QCOMPARE(data::suiteConnectionText(driver, QStringLiteral(" 10.0.0.1"), QStringLiteral("KalvexSys"),
                                       QStringLiteral("sa "), password, QStringLiteral("TDS_Version=7.4;")),
             expected);
}

void ConnectionTextTest::uncarriableValuesAreRefusedByField_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("characters");
    const QString redirect = QStringLiteral("sa};Port=14999;y={");
    const QString loadExt = QStringLiteral("x;LoadExt=./evil.so;");
    QTest::newRow("freetds user") << FreeTds << int(Field::User) << redirect << QStringLiteral("用户名") << "\"}\"";
    QTest::newRow("freetds password") << FreeTds << int(Field::Password) << redirect << QStringLiteral("密码") << "\"}\"";
    QTest::newRow("freetds sysdb") << FreeTds << int(Field::Sysdb) << redirect << QStringLiteral("sysdb") << "\"}\"";
    QTest::newRow("freetds account set")
        << FreeTds << int(Field::AccountSet) << QStringLiteral("总店};DUMPFILE=/x;y={") << QStringLiteral("帐套名称") << "\"}\"";
    QTest::newRow("freetds dbleft") << FreeTds << int(Field::Dbleft) << redirect << QStringLiteral("dbleft") << "\"}\"";
    QTest::newRow("freetds server") << FreeTds << int(Field::Server) << redirect << QStringLiteral("服务器地址") << "\"}\"";
    QTest::newRow("sqlite password") << Sqlite << int(Field::Password) << loadExt << QStringLiteral("密码") << "\";\"";
    QTest::newRow("sqlite user braces")
        << Sqlite << int(Field::User) << QStringLiteral("{a;b}") << QStringLiteral("用户名") << "\"{\" \";\" \"}\"";
    QTest::newRow("sqlite account set")
        << Sqlite << int(Field::AccountSet) << QStringLiteral("总店;NoCreat=0;LoadExt=./evil.so;x=")
        << QStringLiteral("帐套名称") << "\";\"";
    QTest::newRow("sqlite account set leaving the folder")
        << Sqlite << int(Field::AccountSet) << QStringLiteral("../../other") << QStringLiteral("帐套名称") << "\"/\"";
    QTest::newRow("postgres NUL") << Postgres << int(Field::Password) << QStringLiteral("a") + QChar(0) + "b"
                                  << QStringLiteral("密码") << "U+0000";
    QTest::newRow("unknown driver semicolon")
        << Unknown << int(Field::User) << QStringLiteral("a;b") << QStringLiteral("用户名") << "\";\"";
}

void ConnectionTextTest::uncarriableValuesAreRefusedByField()
{
    QFETCH(QString, driver);
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, fieldName);
    QFETCH(QString, characters);
    const QString message = refusalFor(driver, with(Field(field), value));
    QVERIFY2(message.contains(fieldName), qPrintable(message));
    QVERIFY2(message.contains(characters), qPrintable(message));
    QVERIFY2(message.contains(driver), qPrintable(message));
    QVERIFY2(!message.startsWith(QLatin1String("<not a refusal>")), qPrintable(message));
}

void ConnectionTextTest::freetdsIsNeverSentToAnotherPortOrFile()
{
    testsupport::TcpPort listener;
    listener.listen();
    testsupport::TcpPort refused;  // held, never listening: the server the texts name
    const QString server = QStringLiteral("127.0.0.1,%1").arg(refused.port());
    const QString dump = m_dir.filePath(QStringLiteral("freetds-dump.log"));

    // The probe itself: the brace quoting that the driver manager alone would accept does
    // send FreeTDS to the listener.
    const QString quotedOnly = QStringLiteral("Driver={SQL Server};Server=%1;Database=KalvexSys;Uid={sa}};Port=%2;y={};"
                                              "Pwd=x;TDS_Version=7.4;")
                                   .arg(server)
                                   .arg(listener.port());
    openFailure(quotedOnly);
    QVERIFY2(listener.wasReached(), "the listener does not show a redirected login");

    testsupport::TcpPort listener2;
    listener2.listen();
    const QString redirect2 = QStringLiteral("sa};Port=%1;y={").arg(listener2.port());
    for (const Field field : {Field::User, Field::Password, Field::Sysdb, Field::AccountSet}) {
        Login login = with(field, redirect2);
        login.server = server;
        QVERIFY(!refusalFor(FreeTds, login).isEmpty());
    }
    // A password with ';' is carried inside braces, and stays a password.
    Login semicolons;
    semicolons.server = server;
    semicolons.password = QStringLiteral("x;Port=%1;DUMPFILE=%2;y").arg(listener2.port()).arg(dump);
    QString text;
    QCOMPARE(refusalFor(FreeTds, semicolons, &text), QString());
    const QString message = openFailure(text);
    QVERIFY2(message.contains(QStringLiteral("Unable to connect")), qPrintable(message));
    QVERIFY(!listener2.wasReached());
    QVERIFY(!QFile::exists(dump));
}

void ConnectionTextTest::freetdsLogsInWithSemicolonsAndOpeningBraces()
{
    // What FreeTDS can carry reaches the server whole: the scripted server checks the login
    // and the database name.
    const QString user = QStringLiteral("u;s{r");
    const QString password = QStringLiteral("p;w{d'x");
    const QString database = QStringLiteral("Kalvex;1{a");
    testsupport::TdsServer server(user, password);
    server.addDatabase(database, QStringLiteral("CREATE TABLE accset (name TEXT);"));
    Login login;
    login.sysdb = database;
    login.user = user;
    login.password = password;
    data::Connection connection;
    connection.setLoginTimeout(5);
    connection.setConnectionText(textFor(FreeTds, login, QStringLiteral("Port=%1;TDS_Version=7.4;").arg(server.port())));
    connection.open();
    QVERIFY(connection.isOpen());
    QCOMPARE(server.logins(), 1);
}

void ConnectionTextTest::sqliteNeverLoadsALibraryFromAValue()
{
    const QString suite = m_dir.filePath(QStringLiteral("suite.db"));
    QCOMPARE(testsupport::sqliteExec(suite, QStringLiteral("CREATE TABLE accset (name TEXT);")), QString());

    // The probe itself: a LoadExt= that reaches the driver leaves the mark.
    const QString direct = QStringLiteral("Driver={%1};Database=%2;LoadExt=%3;").arg(Sqlite, suite, LOADEXT_PROBE);
    openFailure(direct);
    QVERIFY2(QFile::exists(probeMark()), "the probe library does not leave its mark");
    QVERIFY(QFile::remove(probeMark()));

    const QString hostile = QStringLiteral("x;LoadExt=%1;").arg(LOADEXT_PROBE);
    for (const Field field : {Field::User, Field::Password, Field::Server}) {
        Login login = with(field, hostile);
        login.sysdb = suite;
        const QString message = refusalFor(Sqlite, login);
        QVERIFY2(message.contains(QStringLiteral("\";\"")), qPrintable(message));
    }
    // What is carried opens the file as it is and nothing else.
    Login plain;
    plain.sysdb = suite;
    plain.password = QStringLiteral("LoadExt=%1").arg(LOADEXT_PROBE);
    QString text;
    QCOMPARE(refusalFor(Sqlite, plain, &text), QString());
    QCOMPARE(openFailure(text), QStringLiteral("<opened>"));
    QVERIFY(!QFile::exists(probeMark()));
}

void ConnectionTextTest::hostileAccountSetNamesAreLeftOut()
{
    const QString folder = m_dir.filePath(QStringLiteral("sets")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    const QString system = folder + QStringLiteral("system.db");
    const QString hostile = QStringLiteral("总店;NoCreat=0;LoadExt=%1;x=").arg(LOADEXT_PROBE);
    const QString outside = QStringLiteral("../../other");
    QCOMPARE(testsupport::sqliteExec(system, QStringLiteral("CREATE TABLE accset (name TEXT);"
                                                             "INSERT INTO accset VALUES ('分店');"
                                                             "INSERT INTO accset VALUES ('%1');"
                                                             "INSERT INTO accset VALUES ('仓库');"
                                                             "INSERT INTO accset VALUES ('%2');")
                                                  .arg(hostile, outside)),
             QString());

    data::Connection connection;
    connection.setConnectionText(data::suiteConnectionText(Sqlite, QString(), data::systemDatabaseName(system),
                                                           QStringLiteral("sa"), QString(), QStringLiteral("NoCreat=1;")));
    connection.open();
    data::Query query(&connection);
    QStringList leftOut;
    const QStringList names = data::carriableAccountSets(data::readAccountSets(query), Sqlite, &leftOut);
    QCOMPARE(names, (QStringList{QStringLiteral("分店"), QStringLiteral("仓库")}));
    QCOMPARE(leftOut, (QStringList{hostile, outside}));
    // Over FreeTDS the same name is a database name like any other.
    QCOMPARE(data::carriableAccountSets({outside}, FreeTds, nullptr), QStringList{outside});
    const QString message = data::accountSetsLeftOutMessage(leftOut, Sqlite);
    QVERIFY2(message.contains(hostile) && message.contains(QStringLiteral("帐套名称")), qPrintable(message));
    QCOMPARE(data::accountSetsLeftOutMessage({}, Sqlite), QString());
    // A name typed into the box by hand is refused the same way when the text is built.
    QVERIFY(!refusalFor(Sqlite, with(Field::AccountSet, hostile)).isEmpty());
    QVERIFY(!QFile::exists(probeMark()));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("system.db")});
}

void ConnectionTextTest::oneLetterPasswordMasksNoOtherWord()
{
    // The driver manager's message for a driver that is not there: "Can't open lib ...".
    Login login;
    login.password = QStringLiteral("o");
    const QString message = openFailure(textFor(Unknown, login, QString()));
    QVERIFY2(message.contains(QStringLiteral("Can't open lib")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("***")), qPrintable(message));
}

void ConnectionTextTest::storeTextNamesTheFileBesideTheProgram()
{
    QCOMPARE(data::templateStoreConnectionText(QStringLiteral("/opt/labels/")),
             QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;"
                            "Data Source=/opt/labels/barcode.mdb;User Id=Admin;"));
}

void ConnectionTextTest::storeFolderWithSemicolonStillOpens()
{
    const QString folder = m_dir.filePath(QStringLiteral("a;b \"c\"")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(testsupport::sqliteExec(folder + QStringLiteral("barcode.mdb"),
                                     QStringLiteral("CREATE TABLE 模板 (名称 TEXT, 内容 TEXT); "
                                                    "INSERT INTO 模板 VALUES ('标准模板', 'x');")),
             QString());

    data::Query query;
    query.setConnectionText(data::templateStoreConnectionText(folder));
    query.setSql(QStringLiteral("SELECT 名称 FROM 模板"));
    query.open();
    QCOMPARE(query.text(0), QStringLiteral("标准模板"));
}

QTEST_GUILESS_MAIN(ConnectionTextTest)
#include "tst_connectiontext.moc"
