// The connection texts: values are quoted so that none can add or change an attribute.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class ConnectionTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void odbcValueQuotesOnlyWhenNeeded_data();
    void odbcValueQuotesOnlyWhenNeeded();
    void suiteTextKeepsValuesAsTyped();
    void storeTextNamesTheFileBesideTheProgram();
    void storeFolderWithSemicolonStillOpens();
};

void ConnectionTextTest::odbcValueQuotesOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("sa") << QStringLiteral("sa");
    QTest::newRow("spaces kept") << QStringLiteral(" 192.168.1.5 ") << QStringLiteral(" 192.168.1.5 ");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("chinese") << QStringLiteral("帐套01") << QStringLiteral("帐套01");
    QTest::newRow("semicolon") << QStringLiteral("a;Database=master") << QStringLiteral("{a;Database=master}");
    QTest::newRow("closing brace") << QStringLiteral("x}y") << QStringLiteral("{x}}y}");
    QTest::newRow("opening brace") << QStringLiteral("{x") << QStringLiteral("{{x}");
    QTest::newRow("escape attempt") << QStringLiteral("p};Uid=sa") << QStringLiteral("{p}};Uid=sa}");
}

void ConnectionTextTest::odbcValueQuotesOnlyWhenNeeded()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(data::odbcValue(value), expected);
}

void ConnectionTextTest::suiteTextKeepsValuesAsTyped()
{
    QCOMPARE(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral(" 10.0.0.1"), QStringLiteral("KalvexSys"),
                                       QStringLiteral("sa "), QStringLiteral("a;b"), QStringLiteral("TDS_Version=7.4;")),
             QStringLiteral("Driver={SQL Server};Server= 10.0.0.1;Database=KalvexSys;Uid=sa ;Pwd={a;b};TDS_Version=7.4;"));
}

void ConnectionTextTest::storeTextNamesTheFileBesideTheProgram()
{
    QCOMPARE(data::templateStoreConnectionText(QStringLiteral("/opt/labels/")),
             QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;"
                            "Data Source=/opt/labels/barcode.mdb;User Id=Admin;"));
}

void ConnectionTextTest::storeFolderWithSemicolonStillOpens()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("a;b \"c\"")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {folder + QStringLiteral("barcode.mdb")});
    QVERIFY(sqlite.waitForStarted());
    sqlite.write(QStringLiteral("CREATE TABLE 模板 (名称 TEXT, 内容 TEXT); INSERT INTO 模板 VALUES ('标准模板', 'x');").toUtf8());
    sqlite.closeWriteChannel();
    QVERIFY(sqlite.waitForFinished());
    QCOMPARE(sqlite.exitCode(), 0);

    data::Query query;
    query.setConnectionText(data::templateStoreConnectionText(folder));
    query.setSql(QStringLiteral("SELECT 名称 FROM 模板"));
    query.open();
    QCOMPARE(query.text(0), QStringLiteral("标准模板"));
}

QTEST_GUILESS_MAIN(ConnectionTextTest)
#include "tst_connectiontext.moc"
