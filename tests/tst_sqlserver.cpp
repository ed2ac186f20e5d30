// The suite's server as the shops reach it: the FreeTDS ODBC driver registered as "SQL Server",
// with the connection text built from install.ini, against the scripted TDS server of
// testsupport. The account-set list, the five look-ups with the rows of the SQLite look-up
// tests, what reaches the server, the server's refusals, a line that drops or goes silent, a
// long result. The connect sequence over it (encryption, server forms, failures) is tested in
// tst_suiteconnect.

#include "data/AccountSets.h"
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/InstallSettings.h"
#include "testsupport/Files.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The scripted server is built with this user and password, so a login with anything else is
// refused.
const QString user = QStringLiteral("sa");
// With a ';', so that the password travels braced in the connection text.
const QString password = QStringLiteral("tds;Secret");
const QString systemDatabase = QStringLiteral("KalvexSys");
const QString accountDatabase = QStringLiteral("acc_Shop");
// Used both to fill acc_Bulk and as the expected row count, so the two cannot drift apart.
const int bulkCount = 100000;

// The system database's account sets, in the order the server returns them.
const QStringList accountSets{QStringLiteral("总店"), QStringLiteral("分店（东区）"), QStringLiteral("Shop")};

// Every type the suite's tables use, once with values and once NULL throughout.
const char *const typesScript =
    "create table typed(t_int integer, t_money numeric, t_float real, t_numeric numeric, t_varchar text, "
    "t_char text, t_nvarchar text);"
    "insert into typed values (-42, 1234567.8912, 2.5, -99.9999, '冰红茶 ', '瓶', '果汁€');"
    "insert into typed values (NULL, NULL, NULL, NULL, NULL, NULL, NULL);";

/// The SQL text that FreeTDS hands the server for @p sql: "?" placeholders numbered @P1, @P2...
QString withNumberedParameters(const QString &sql)
{
    // "a = ? and b = ?" becomes "a = @P1 and b = @P2". Quoted text is not recognised, so a '?'
    // inside a literal would be numbered as well; use it only where each '?' is a placeholder.
    QString result;
    int n = 0;
    for (const QChar c : sql)
        result += c == QLatin1Char('?') ? QStringLiteral("@P%1").arg(++n) : QString(c);
    return result;
}

} // namespace

// One server and one account-set connection are made in initTestCase and shared by the tests,
// while init puts the server's fault and its request log back before each of them. Tests that
// break or alter a connection open their own, so that the shared one stays usable.
class SqlServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void accountSetList();
    void findsItsOwnRows_data();
    void findsItsOwnRows();
    void rowsReadAsTheListShowsThem_data();
    void rowsReadAsTheListShowsThem();
    void typedTextIsSearchedNeverRun_data();
    void typedTextIsSearchedNeverRun();
    void valuesReachTheServerBound_data();
    void valuesReachTheServerBound();
    void everyTypeAndNull();
    void longValuesReadWhole();
    void likeAsSqlServer_data();
    void likeAsSqlServer();
    void paddedCharValuesReadWithoutPadding();
    void serverRefusalsSurfaceWhole_data();
    void serverRefusalsSurfaceWhole();
    void connectionDroppedMidFetch();
    void serverSilentAfterLogin();
    void longResultStreamed();
    void chineseAccountSetOpens();
    void tsqlAsSqlServerReadsIt_data();
    void tsqlAsSqlServerReadsIt();
    void oneDatabaseForEveryConnection();
    void comparesAsChinesePrcCiAs_data();
    void comparesAsChinesePrcCiAs();
    void storedAsSqlServerStores();

private:
    /// The installation settings read from an install.ini holding @p lines, which name the
    /// scripted server's port in odbc_attributes as a shop names its server's.
    data::InstallSettings installSettings(const QByteArray &lines);
    // Opens the connection before returning it, so a refused login leaves as data::Failure. Tests
    // that expect a refusal go through failureOf instead.
    std::unique_ptr<data::Connection> connectTo(const QString &database, const data::InstallSettings &install,
                                                const QString &userName = user,
                                                const QString &secret = password);
    /// The failure message of opening @p connection and of running @p sql on it, if it opened.
    static QString failureOf(data::Connection &connection, const QString &sql, qint64 *elapsedMs);
    std::vector<data::GoodsRow> lookUp(data::LookupKind kind, const QString &text);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver()}}};
    // Holds the single install.ini, which is overwritten each time a test needs other settings.
    // Members are destroyed in reverse order, so the shared connection closes before the server
    // stops, and the driver's registration goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::TdsServer> m_server;
    data::InstallSettings m_install;
    std::unique_ptr<data::Connection> m_account;
};

// The steps depend on each other: the settings need the port of a running server, and the shared
// connection needs both the settings and its database.
void SqlServerTest::initTestCase()
{
    // A failure here makes QtTest skip the remaining tests, so a missing driver is reported once
    // and not as a string of connection errors.
    QVERIFY2(!testsupport::OdbcRegistry::freetdsDriver().isEmpty(), "the FreeTDS ODBC driver is not installed");
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<testsupport::TdsServer>(user, password);
    QString names = QStringLiteral("create table accset(name varchar(50));");
    // The names go straight into SQL literals, so none of them may contain a single quote. Their
    // insertion order is the order accountSetList expects back.
    for (const QString &name : accountSets)
        names += QStringLiteral("insert into accset values ('%1');").arg(name);
    m_server->addDatabase(systemDatabase, names);
    // The shared account set holds the look-up fixture and also the typed table that
    // everyTypeAndNull reads.
    m_server->addDatabase(accountDatabase, testsupport::accountSetSchema() + testsupport::lookupFixtureRows()
                                               + QString::fromUtf8(typesScript));
    m_server->addDatabase(QStringLiteral("acc_总店"), testsupport::accountSetSchema() + testsupport::lookupFixtureRows());
    m_server->addDatabase(QStringLiteral("acc_Bulk"),
                          testsupport::accountSetSchema() + testsupport::bulkGoodsRows(bulkCount));
    // Tables the statements of the T-SQL tests write to; every connection sees the same rows.
    m_server->addDatabase(QStringLiteral("Scratch"),
                          QStringLiteral("create table t(id integer primary key, name nvarchar(20));"
                                         "insert into t values (1, '可乐'), (2, '雪碧'), (3, '芬达');"
                                         "create table w(id integer primary key, nv nvarchar(20), vc varchar(20), "
                                         "ch char(6));"));
    // Without any lines, installSettings supplies its own attributes, with a time-out of 30
    // seconds.
    m_install = installSettings({});
    m_account = connectTo(accountDatabase, m_install);
}

// QtTest runs this before every test function and again before each row of a data-driven one.
void SqlServerTest::init()
{
    // The C locale keeps the decimal point and digit grouping the same on every machine, so texts
    // such as "2.5" can be compared literally.
    QLocale::setDefault(QLocale::c());
    // A test that stops at a failed check may leave its fault switched on; cleared here, it cannot
    // spoil the next one.
    m_server->setFault(testsupport::TdsServer::Fault::None);
    // Tests that count requests rely on starting from an empty log.
    m_server->clearRequests();
}

// Returns the settings as the program loads them from a file. With no lines and port 50123, the
// file reads odbc_attributes=Port=50123;TDS_Version=7.4;Timeout=30; under [install].
data::InstallSettings SqlServerTest::installSettings(const QByteArray &lines)
{
    QByteArray content = "[install]\n" + lines;
    // Lines that bring their own odbc_attributes must give the whole list, since only the port is
    // added to it. Lines without it must end in a newline, or the key would be glued to the last
    // of them.
    if (!lines.contains("odbc_attributes"))
        content += "odbc_attributes=TDS_Version=7.4;Timeout=30;";
    const QByteArray port = "odbc_attributes=Port=" + QByteArray::number(m_server->port()) + ';';
    // The port is put in front of whatever attributes follow the key, so it is added in the same
    // way for the default list and a caller's own.
    content.replace(QByteArray("odbc_attributes="), port);
    // The function returns a value, so QVERIFY, which leaves by a plain return, cannot be used
    // here; qFatal ends the run instead.
    if (!testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")), content + '\n'))
        qFatal("install.ini cannot be written");
    return data::InstallSettings::load(m_dir.path());
}

std::unique_ptr<data::Connection> SqlServerTest::connectTo(const QString &database,
                                                           const data::InstallSettings &install,
                                                           const QString &userName, const QString &secret)
{
    auto connection = std::make_unique<data::Connection>();
    // The text comes from the program's own builder. The address carries no port, which travels in
    // the attributes read from install.ini.
    connection->setConnectionText(data::suiteConnectionText(install.odbcDriver, QStringLiteral("127.0.0.1"), database,
                                                            userName, secret, install.odbcAttributes));
    // Bounds the login only; the wait for a query's answer comes from Timeout in the attributes.
    connection->setLoginTimeout(5);
    connection->open();
    return connection;
}

namespace {

/// The rows of @p sql with @p values bound, each row's columns joined by '|'.
QStringList rowsOf(data::Connection &connection, const QString &sql, const QStringList &values = {})
{
    // A refused statement leaves as data::Failure, for the caller to catch. A NULL column reads as
    // an empty text, so it cannot be told from an empty string in the joined row.
    data::Query query(&connection);
    query.setSql(sql);
    for (const QString &value : values)
        query.addBindValue(value);
    query.open();
    QStringList rows;
    // After open() the query already stands on its first row, so each row is read before next() is
    // called, and an empty result skips the loop.
    for (; !query.atEnd(); query.next()) {
        QStringList row;
        for (int c = 0; c < query.columnCount(); ++c)
            row << query.text(c);
        rows << row.join(u'|');
    }
    return rows;
}

// For statements that change data. The result is execute()'s count, such as 0 for an UPDATE whose
// condition fits no row.
qint64 executed(data::Connection &connection, const QString &sql, const QStringList &values = {})
{
    data::Query query(&connection);
    query.setSql(sql);
    for (const QString &value : values)
        query.addBindValue(value);
    return query.execute();
}

} // namespace

// Gives "<no failure>" when everything succeeds, so a caller that expected a refusal shows that
// text in its failed check instead of an empty one.
QString SqlServerTest::failureOf(data::Connection &connection, const QString &sql, qint64 *elapsedMs)
{
    QElapsedTimer timer;
    timer.start();
    QString message = QStringLiteral("<no failure>");
    try {
        // Opened inside the try, because a refused login fails here, before any SQL is sent. The
        // elapsed time includes the login too.
        connection.open();
        data::Query query(&connection);
        query.setSql(sql);
        query.open();
        // Read to the end, since a server can also fail after it has begun to send rows.
        while (!query.atEnd())
            query.next();
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    *elapsedMs = timer.elapsed();
    return message;
}

std::vector<data::GoodsRow> SqlServerTest::lookUp(data::LookupKind kind, const QString &text)
{
    return data::fetchGoods(*m_account, data::goodsQuery(kind, text));
}

void SqlServerTest::accountSetList()
{
    const auto system = connectTo(systemDatabase, m_install);
    data::Query qryDB(system.get());
    // The server sends the names as varchar in its Chinese collation, that is as GBK bytes.
    QCOMPARE(data::readAccountSets(qryDB), accountSets);

    // Prepared and run in one call, then let go.
    const std::vector<testsupport::TdsServer::Request> requests = m_server->requests();
    // Only these two requests are logged, so the login is not counted among them. The query object
    // is still alive here, so the statement was released by readAccountSets and not by a
    // destructor.
    QCOMPARE(requests.size(), size_t(2));
    QCOMPARE(requests[0].procedure, QStringLiteral("sp_prepexec"));
    QCOMPARE(requests[0].database, systemDatabase);
    QCOMPARE(requests[0].sql, QStringLiteral("select name from accset"));
    QVERIFY(requests[0].parameters.empty());
    QCOMPARE(requests[1].procedure, QStringLiteral("sp_unprepare"));
}

void SqlServerTest::findsItsOwnRows_data()
{
    // The cases are requested for this engine by name, so the shared table can give expectations
    // that hold for SQL Server.
    testsupport::addLookupFindsData(testsupport::LookupEngine::SqlServer);
}

void SqlServerTest::findsItsOwnRows()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);

    QStringList found;
    // Column 0 of a goods row is its code, which is enough to tell the fixture's goods apart.
    for (const data::GoodsRow &row : lookUp(kind, text))
        found << row[0];
    // Both lists are sorted because this test is about which goods are found, not about their
    // order.
    found.sort();
    codes.sort();
    QCOMPARE(found, codes);
}

void SqlServerTest::rowsReadAsTheListShowsThem_data()
{
    testsupport::addLookupRowData();
}

void SqlServerTest::rowsReadAsTheListShowsThem()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, row);

    const std::vector<data::GoodsRow> rows = lookUp(kind, text);
    // Each case must single out exactly one good; otherwise the comparison of columns below would
    // depend on row order.
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(QStringList(rows[0].begin(), rows[0].end()), row);
}

void SqlServerTest::typedTextIsSearchedNeverRun_data()
{
    testsupport::addLookupSearchedData();
}

void SqlServerTest::typedTextIsSearchedNeverRun()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(int, found);

    QCOMPARE(int(lookUp(kind, text).size()), found);
    // A second, fixed look-up must still find its five goods, which shows that the text typed
    // before it, whatever SQL it contained, left the table intact.
    QCOMPARE(int(lookUp(data::LookupKind::Code, QStringLiteral("%")).size()), 5);
}

// The texts hold quotes, SQL and Chinese characters, which would show up in the statement if it
// were put together from the typed text.
void SqlServerTest::valuesReachTheServerBound_data()
{
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");

    using K = data::LookupKind;
    QTest::newRow("barcode") << K::Barcode << QStringLiteral("6901234567892 ");
    QTest::newRow("code with a quote") << K::Code << QStringLiteral("A0' or '1'='1");
    QTest::newRow("Chinese name") << K::Name << QStringLiteral("红茶");
    QTest::newRow("purchase order") << K::PurchaseOrder << QStringLiteral("CG-001'; drop table l_goods; --");
    QTest::newRow("sales order") << K::SalesOrder << QStringLiteral("XS-001");
    // Beyond SQL Server's 4,000 characters of a plain nvarchar parameter.
    QTest::newRow("name of 4,001 characters") << K::Name << QString(3999, QChar(u'长'));
}

void SqlServerTest::valuesReachTheServerBound()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);

    // Built a second time by the test, so that what the server logged can be compared with the SQL
    // and the bind the program makes.
    const data::GoodsQuery query = data::goodsQuery(kind, text);
    lookUp(kind, text);
    const std::vector<testsupport::TdsServer::Request> requests = m_server->requests();
    QVERIFY(!requests.empty());
    // No request at all may carry the typed text in its SQL, not only the one that runs the
    // look-up.
    for (const testsupport::TdsServer::Request &request : requests)
        QVERIFY2(!request.sql.contains(text), qPrintable(request.sql));

    // One statement, its text as the program wrote it, the value bound once as Unicode text
    // of one declared size whatever its length (one plan for every text typed), in the
    // request that runs it.
    std::vector<testsupport::TdsServer::Request> runs;
    // Picks out the requests that carry values. The release of the statement is logged without any
    // and so drops out.
    for (const testsupport::TdsServer::Request &request : requests)
        if (!request.parameters.empty())
            runs.push_back(request);
    QCOMPARE(runs.size(), size_t(1));
    const testsupport::TdsServer::Request &run = runs[0];
    QCOMPARE(run.kind, QStringLiteral("rpc"));
    QCOMPARE(run.procedure, QStringLiteral("sp_prepexec"));
    QCOMPARE(run.database, accountDatabase);
    // FreeTDS renames the placeholders on the way, so the program's SQL is numbered likewise
    // before the two are compared.
    QCOMPARE(run.sql, withNumberedParameters(query.sql));
    QCOMPARE(run.parameters.size(), size_t(1));
    // The bind, not the typed text, is the expected value, because goodsQuery may add to what was
    // typed: 3,999 typed characters are to arrive as 4,001, going by that row's name.
    const QString value = query.binds.at(0);
    QCOMPARE(run.parameters[0].value, value);
    // Up to 4,000 characters the declared type stays the same, so a short barcode and a long name
    // are both nvarchar(4000); one character more needs nvarchar(max).
    const QString type = value.size() > 4000 ? QStringLiteral("nvarchar(max)") : QStringLiteral("nvarchar(4000)");
    QCOMPARE(run.parameters[0].type, type);
    // The declaration arrives in capitals, as "@P1 NVARCHAR(4000)", while the server reports the
    // parameter's type in small letters.
    QCOMPARE(run.declarations, QStringLiteral("@P1 %1").arg(type.toUpper()));
}

void SqlServerTest::everyTypeAndNull()
{
    data::Query query(m_account.get());
    query.setSql(QStringLiteral("select t_int, t_money, t_float, t_numeric, t_varchar, t_char, t_nvarchar from typed"));
    query.open();
    const QStringList types{QStringLiteral("int"), QStringLiteral("money"), QStringLiteral("float"),
                            QStringLiteral("numeric(18,4)"), QStringLiteral("varchar(20)"), QStringLiteral("char(8)"),
                            QStringLiteral("nvarchar(20)")};
    // The server picks a type by column name. Checking this first makes sure the values below
    // really travelled as the types they are meant to test.
    for (int c = 0; c < query.columnCount(); ++c)
        QCOMPARE(testsupport::TdsServer::columnType(query.columnName(c)), types.at(c));

    QVERIFY(!query.atEnd());
    // The varchar and char values went as GBK bytes, the char padded to its length, the
    // nvarchar as UTF-16 (the euro sign is in no Chinese code page). The char's padding is
    // no part of its value; the varchar's trailing blank is.
    const QStringList texts{QStringLiteral("-42"), QStringLiteral("1234567.8912"), QStringLiteral("2.5"),
                            QStringLiteral("-99.9999"), QStringLiteral("冰红茶 "), QStringLiteral("瓶"),
                            QStringLiteral("果汁€")};
    for (int c = 0; c < query.columnCount(); ++c) {
        QVERIFY(!query.isNull(c));
        QCOMPARE(query.text(c), texts.at(c));
    }
    // The same columns are read as numbers, without going through their text. Column 0, the int,
    // is checked as text only.
    QCOMPARE(query.number(1), 1234567.8912);
    QCOMPARE(query.number(2), 2.5);
    QCOMPARE(query.number(3), -99.9999);

    query.next();
    QVERIFY(!query.atEnd());
    for (int c = 0; c < query.columnCount(); ++c) {
        QVERIFY2(query.isNull(c), qPrintable(query.columnName(c)));
        // A NULL gives an empty text and 0.0, the same as a real blank or zero, so only isNull()
        // tells them apart.
        QCOMPARE(query.text(c), QString());
        QCOMPARE(query.number(c), 0.0);
    }
    // The second row was the last, so one more step has to reach the end.
    query.next();
    QVERIFY(query.atEnd());
}

// Values longer than the reader's row buffer come whole, after a short column and before
// another.
void SqlServerTest::longValuesReadWhole()
{
    // 255 and 256 lie on either side of a power of two, where a buffer size is likely to fall;
    // 3999 needs many pieces but still fits a plain nvarchar parameter.
    for (const int length : {255, 256, 3999}) {
        QString value;
        // Every seventh character is a digit that changes along the text: 0 at position 0, 7 at 7,
        // 4 at 14, 1 at 21. A piece lost, repeated or swapped would therefore show in the
        // comparison.
        for (int i = 0; i < length; ++i)
            value += QChar(i % 7 ? u'长' : u'0' + i % 10);
        data::Query query(m_account.get());
        // The first column's name is one the server types as varchar(20), so a short value of
        // another type comes before the long one. The last column shows that reading goes on at
        // the right place afterwards.
        query.setSql(QStringLiteral("select ? as t_varchar, ? as long_text, ? as after_it"));
        query.addBindValue(QStringLiteral("前"));
        query.addBindValue(value);
        query.addBindValue(QStringLiteral("后"));
        query.open();
        QVERIFY(!query.atEnd());
        QCOMPARE(query.text(0), QStringLiteral("前"));
        QCOMPARE(query.text(1), value);
        QCOMPARE(query.text(2), QStringLiteral("后"));
    }

}

void SqlServerTest::likeAsSqlServer_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");  // with '!' as the ESCAPE character
    QTest::addColumn<bool>("matches");

    // The pattern "a_c" needs exactly one character between a and c, which the b provides.
    QTest::newRow("_ is one character") << QStringLiteral("abc") << QStringLiteral("a_c") << true;
    QTest::newRow("letter case ignored") << QStringLiteral("abc") << QStringLiteral("A%") << true;
    QTest::newRow("width ignored") << QStringLiteral("ＡＢＣ１") << QStringLiteral("abc1") << true;
    // Unlike '=', LIKE counts trailing blanks, in the value and in the pattern.
    QTest::newRow("trailing blank of the value") << QStringLiteral("abc ") << QStringLiteral("abc") << false;
    QTest::newRow("trailing blank of the pattern") << QStringLiteral("abc") << QStringLiteral("abc ") << false;
    QTest::newRow("range") << QStringLiteral("b") << QStringLiteral("[a-c]") << true;
    QTest::newRow("outside the range") << QStringLiteral("d") << QStringLiteral("[a-c]") << false;
    // The caret turns the set round, so d matches because it lies outside a to c.
    QTest::newRow("negated range") << QStringLiteral("d") << QStringLiteral("[^a-c]") << true;
    QTest::newRow("escaped _ is itself") << QStringLiteral("a_c") << QStringLiteral("a!_c") << true;
    QTest::newRow("escaped _ is no wildcard") << QStringLiteral("abc") << QStringLiteral("a!_c") << false;
    // In "%0!%" the first % takes the 5, the 0 matches itself, and "!%" stands for a literal
    // percent sign, so "50%" matches.
    QTest::newRow("escaped %") << QStringLiteral("50%") << QStringLiteral("%0!%") << true;
}

void SqlServerTest::likeAsSqlServer()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);

    data::Query query(m_account.get());
    // T-SQL cannot select a condition directly, so the CASE turns it into 1 or 0. The value is
    // bound first and the pattern second, in the order of the placeholders.
    query.setSql(QStringLiteral("select case when ? like ? escape '!' then 1 else 0 end"));
    query.addBindValue(value);
    query.addBindValue(pattern);
    query.open();
    QCOMPARE(query.text(0), matches ? QStringLiteral("1") : QStringLiteral("0"));
}

void SqlServerTest::paddedCharValuesReadWithoutPadding()
{
    // A suite whose codes and barcodes are char(20): SQL Server sends them padded.
    testsupport::TdsServer server(user, password);
    // Column types are set for a whole server, so this test runs its own and leaves the shared
    // one's code and barcode columns as they are.
    server.setColumnType(QStringLiteral("code"), QStringLiteral("char(20)"));
    server.setColumnType(QStringLiteral("barcode"), QStringLiteral("char(20)"));
    server.addDatabase(accountDatabase,
                       testsupport::accountSetSchema()
                           + QStringLiteral("insert into l_brand values (1, '康师傅');"
                                            "insert into l_goodsunit values (1, '瓶', 3, 0, 0, 0, 0, 0);"
                                            "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', "
                                            "'6901028075862', 1, 1);"));
    // Written by hand because installSettings puts in the shared server's port, not this one's.
    QVERIFY(testsupport::putFile(m_dir.filePath(QStringLiteral("install.ini")),
                                 "[install]\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                     + ";TDS_Version=7.4;Timeout=30;\n"));
    const auto account = connectTo(accountDatabase, data::InstallSettings::load(m_dir.path()));
    data::Query query(account.get());
    query.setSql(QStringLiteral("select code, barcode from l_goods"));
    query.open();
    // In char(20) the code A001 is followed by 16 blanks and the 13-digit barcode by 7; neither
    // may reach the caller.
    QCOMPARE(query.text(0), QStringLiteral("A001"));
    QCOMPARE(query.text(1), QStringLiteral("6901028075862"));
    // Ends the first statement before the look-up uses the same connection.
    query.close();
    // As the list and the labels get it: a barcode that encodes, the code as stored.
    const std::vector<data::GoodsRow> rows =
        data::fetchGoods(*account, data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("6901028075862")));
    QCOMPARE(rows.size(), size_t(1));
    // In a goods row, position 0 is the code and position 7 the barcode.
    QCOMPARE(rows[0][0], QStringLiteral("A001"));
    QCOMPARE(rows[0][7], QStringLiteral("6901028075862"));
}

void SqlServerTest::serverRefusalsSurfaceWhole_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("messages");  // in the failure, each whole

    const QString f = QStringLiteral("[FreeTDS][SQL Server]");
    // Where the login is refused this statement is never sent, so any valid one would do.
    const QString anySql = QStringLiteral("select name from accset");
    QTest::newRow("wrong password") << systemDatabase << user << QStringLiteral("tds;Wrong") << anySql
                                    << QStringList{f + QStringLiteral("Login failed for user 'sa'.")};
    QTest::newRow("unknown user") << systemDatabase << QStringLiteral("店员") << password << anySql
                                  << QStringList{f + QStringLiteral("Login failed for user '店员'.")};
    // The password typed into the user box comes back in the server's text: masked there too.
    QTest::newRow("password as the user name") << systemDatabase << password << password << anySql
                                               << QStringList{f + QStringLiteral("Login failed for user '***'.")};
    // The server answers a missing database with two messages, and both have to reach the user,
    // each on a line of its own.
    QTest::newRow("missing account set")
        << QStringLiteral("acc_分店") << user << password << anySql
        << QStringList{f + QStringLiteral("Cannot open database \"acc_分店\" requested by the login. The login failed."),
                       f + QStringLiteral("Login failed for user 'sa'.")};
    // The only case in which the login succeeds and the refusal comes from the statement.
    QTest::newRow("missing table") << systemDatabase << user << password << QStringLiteral("select name from zt_set")
                                   << QStringList{f + QStringLiteral("Invalid object name 'zt_set'.")};
}

void SqlServerTest::serverRefusalsSurfaceWhole()
{
    QFETCH(QString, database);
    QFETCH(QString, userName);
    QFETCH(QString, secret);
    QFETCH(QString, sql);
    QFETCH(QStringList, messages);

    // Left unopened, so that failureOf does the opening and catches a refused login.
    data::Connection connection;
    connection.setConnectionText(data::suiteConnectionText(m_install.odbcDriver, QStringLiteral("127.0.0.1"), database,
                                                           userName, secret, m_install.odbcAttributes));
    qint64 elapsed = 0;
    const QString message = failureOf(connection, sql, &elapsed);
    // Each expected message must equal a whole line of the failure, so a shortened text or one run
    // together with another does not pass.
    for (const QString &part : messages)
        QVERIFY2(message.split(QLatin1Char('\n')).contains(part), qPrintable(message));
    // "Secret" and "Wrong" are the parts of the two passwords after the ';', so a leak is also
    // noticed when masking covers only the part before it.
    QVERIFY2(!message.contains(QStringLiteral("Secret")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Wrong")), qPrintable(message));
    // An answer, not a time-out.
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
}

// Each row gives either the rows of an accepted statement or the server's refusal; an empty
// refusal marks the statement as accepted.
void SqlServerTest::tsqlAsSqlServerReadsIt_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");   // what an accepted statement gives
    QTest::addColumn<QString>("refusal");    // SQL Server's text for a refused one

    const QStringList none;
    const QString ok;
    // What SQL Server takes.
    QTest::newRow("TOP (n)") << "SELECT TOP (2) name FROM t ORDER BY id" << QStringList{"可乐", "雪碧"} << ok;
    QTest::newRow("TOP n in a sub-select")
        << "SELECT name FROM t WHERE id IN (SELECT TOP 1 id FROM t ORDER BY id DESC)" << QStringList{"芬达"} << ok;
    QTest::newRow("N'', [names], dbo.") << "SELECT [name] FROM dbo.[t] WHERE [name] = N'雪碧'" << QStringList{"雪碧"} << ok;
    QTest::newRow("table hints") << "SELECT id FROM t WITH (UPDLOCK, HOLDLOCK) WHERE name = N'可乐'" << QStringList{"1"}
                                 << ok;
    QTest::newRow("ISNULL") << "SELECT ISNULL(NULL, N'空')" << QStringList{"空"} << ok;
    QTest::newRow("INFORMATION_SCHEMA")
        << "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 't'" << QStringList{"1"} << ok;
    // An INSERT that also returns rows: the new id and name come back joined as "40|冰茶", so it
    // runs through rowsOf like a SELECT.
    QTest::newRow("OUTPUT inserted")
        << "INSERT INTO t (id, name) OUTPUT inserted.id, inserted.name VALUES (40, N'冰茶')" << QStringList{"40|冰茶"} << ok;
    // What SQLite takes and SQL Server does not.
    QTest::newRow("LIMIT") << "SELECT name FROM t ORDER BY id LIMIT 2" << none << "Incorrect syntax near 'LIMIT'.";
    QTest::newRow("||") << "SELECT name || 'x' FROM t" << none << "Incorrect syntax near '|'.";
    QTest::newRow("AUTOINCREMENT") << "CREATE TABLE u (id integer PRIMARY KEY AUTOINCREMENT)" << none
                                   << "Incorrect syntax near 'AUTOINCREMENT'.";
    QTest::newRow("INSERT OR") << "INSERT OR REPLACE INTO t (id, name) VALUES (1, 'x')" << none
                               << "Incorrect syntax near 'OR'.";
    QTest::newRow("ON CONFLICT") << "INSERT INTO t (id, name) VALUES (1, 'x') ON CONFLICT DO NOTHING" << none
                                 << "Incorrect syntax near 'CONFLICT'.";
    // The name is valid SQL syntax, so the refusal is about an unknown function and not about a
    // syntax error.
    QTest::newRow("SQLite's functions") << "SELECT ifnull(name, '') FROM t" << none
                                        << "'ifnull' is not a recognized built-in function name.";
}

void SqlServerTest::tsqlAsSqlServerReadsIt()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QString, refusal);
    const auto connection = connectTo(QStringLiteral("Scratch"), m_install);
    QString message;
    QStringList got;
    // The failure is kept and not judged here, because for half of the table it is the expected
    // outcome.
    try {
        got = rowsOf(*connection, sql);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    if (refusal.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(got, rows);
    } else {
        // Only containment is required, as the driver may put more text around the server's
        // message.
        QVERIFY2(message.contains(QStringLiteral("[FreeTDS][SQL Server]") + refusal), qPrintable(message));
    }
    // Ids 1 to 3 are the rows the other cases count on; this takes away what the INSERT with id 40
    // added for all connections.
    executed(*connection, QStringLiteral("DELETE FROM t WHERE id > 3"));
}

// Two connections to one database show what each sees of the other's work: a commit, a rollback, a
// lock and a duplicate key.
void SqlServerTest::oneDatabaseForEveryConnection()
{
    const auto first = connectTo(QStringLiteral("Scratch"), m_install);
    const auto second = connectTo(QStringLiteral("Scratch"), m_install);
    // A guard, so the added rows go even when a check returns early. It is declared after the
    // connections and therefore runs before they close.
    const auto cleanUp = qScopeGuard([&] { executed(*first, QStringLiteral("DELETE FROM t WHERE id > 3")); });

    // A commit is seen by the other connection, a rollback by neither.
    data::inTransaction(*first, [&] { executed(*first, QStringLiteral("INSERT INTO t VALUES (10, N'冰红茶')")); });
    QCOMPARE(rowsOf(*second, QStringLiteral("SELECT name FROM t WHERE id = 10")), QStringList{QStringLiteral("冰红茶")});
    // The failure thrown inside rolls the INSERT back and is then passed on by inTransaction, so
    // it has to be caught here for the test to continue.
    try {
        data::inTransaction(*first, [&] {
            executed(*first, QStringLiteral("INSERT INTO t VALUES (11, N'绿茶')"));
            throw data::Failure(QStringLiteral("given up"));
        });
    } catch (const data::Failure &) {
    }
    QVERIFY(rowsOf(*second, QStringLiteral("SELECT name FROM t WHERE id = 11")).isEmpty());

    // A transaction holds the database: the other connection waits, here past the time-out.
    m_server->setLockTimeout(300);
    // Guards run in reverse order, so the lock time-out is back at 10000 before the clean-up
    // deletes its rows.
    const auto restore = qScopeGuard([&] { m_server->setLockTimeout(10000); });
    QString waited;
    data::inTransaction(*first, [&] {
        executed(*first, QStringLiteral("UPDATE t SET name = N'可口可乐' WHERE id = 1"));
        // Caught inside the transaction's function; if it got out, it would roll back the first
        // connection's work instead of letting it commit.
        try {
            rowsOf(*second, QStringLiteral("SELECT name FROM t WHERE id = 1"));
        } catch (const data::Failure &failure) {
            waited = failure.message();
        }
        // The name is put back before the commit, so the fixture row reads 可乐 again for the other
        // tests.
        executed(*first, QStringLiteral("UPDATE t SET name = N'可乐' WHERE id = 1"));
    });
    QVERIFY2(waited.contains(QStringLiteral("Lock request time out period exceeded.")), qPrintable(waited));

    // SQL Server's answers to a conflict.
    QString duplicate;
    // Id 10 is still there from the commit above, so this second INSERT breaks the primary key.
    try {
        executed(*second, QStringLiteral("INSERT INTO t VALUES (10, N'重复')"));
    } catch (const data::Failure &failure) {
        duplicate = failure.message();
    }
    QVERIFY2(duplicate.contains(QStringLiteral("Violation of PRIMARY KEY constraint")), qPrintable(duplicate));
    // Row 10 exists but is named 冰红茶, so the extra condition fits nothing. A change based on an
    // outdated value shows itself as a count of 0, not as a failure.
    QCOMPARE(executed(*second, QStringLiteral("UPDATE t SET name = N'x' WHERE id = 10 AND name = N'不是它'")), 0);
}

// The pairs differ in kana type or width, which the comparison ignores; the last two differ in the
// sound itself and must stay apart.
void SqlServerTest::comparesAsChinesePrcCiAs_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("found");

    QTest::newRow("hiragana as katakana") << "あ" << "ア" << true;
    QTest::newRow("half-width katakana") << "ｺｰﾗ" << "コーラ" << true;
    // The half-width text has three characters, the voiced mark being one of its own, while the
    // full-width one has two, so comparing character by character is not enough.
    QTest::newRow("half-width voiced mark") << "ｶﾞﾑ" << "ガム" << true;
    QTest::newRow("half-width as hiragana") << "ｺｰﾗ" << "こーら" << true;
    QTest::newRow("full-width letters") << "ＡＢＣ" << "abc" << true;
    QTest::newRow("full-width yen sign") << "￥5" << "¥5" << true;
    QTest::newRow("ideographic space") << "可　乐" << "可 乐" << true;
    QTest::newRow("other kana") << "あ" << "い" << false;
    QTest::newRow("voiced differs") << "カム" << "ガム" << false;
}

void SqlServerTest::comparesAsChinesePrcCiAs()
{
    QFETCH(QString, stored);
    QFETCH(QString, searched);
    QFETCH(bool, found);
    const auto connection = connectTo(QStringLiteral("Scratch"), m_install);
    // Each case inserts its row under id 1, so the row of the previous case has to go first.
    executed(*connection, QStringLiteral("DELETE FROM w"));
    executed(*connection, QStringLiteral("INSERT INTO w (id, nv) VALUES (1, ?)"), {stored});
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE nv = ?"), {searched}),
             QStringList{found ? QStringLiteral("1") : QStringLiteral("0")});
    // LIKE has to follow the same rules as '='. The added '%' makes it a search by prefix, the way
    // a typed beginning is looked up.
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE nv LIKE ?"), {searched + u'%'}),
             QStringList{found ? QStringLiteral("1") : QStringLiteral("0")});
}

void SqlServerTest::storedAsSqlServerStores()
{
    const auto connection = connectTo(QStringLiteral("Scratch"), m_install);
    executed(*connection, QStringLiteral("DELETE FROM w"));
    // Hangul is not in GBK: a varchar column stores '?'; nvarchar keeps it. char(6) is padded.
    executed(*connection, QStringLiteral("INSERT INTO w (id, nv, vc, ch) VALUES (1, ?, ?, ?)"),
             {QStringLiteral("果汁한"), QStringLiteral("果汁한"), QStringLiteral("ab")});
    // The one Hangul character becomes a single '?' in the varchar column, while the nvarchar
    // column next to it returns it unchanged.
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT nv, vc FROM w")), QStringList{QStringLiteral("果汁한|果汁?")});
    // The '?' is what is stored, not a matter of display, so a search for it finds the row.
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE vc = ?"), {QStringLiteral("果汁?")}),
             QStringList{QStringLiteral("1")});
    // "ab" fills char(6) with four blanks. LIKE counts them and matches only the padded pattern,
    // while '=' ignores trailing blanks and matches the short one.
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE ch LIKE 'ab    '")), QStringList{QStringLiteral("1")});
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE ch LIKE 'ab'")), QStringList{QStringLiteral("0")});
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT COUNT(*) FROM w WHERE ch = 'ab'")), QStringList{QStringLiteral("1")});
    // An update is stored the same way.
    executed(*connection, QStringLiteral("UPDATE w SET vc = ? WHERE id = 1"), {QStringLiteral("한")});
    QCOMPARE(rowsOf(*connection, QStringLiteral("SELECT vc FROM w")), QStringList{QStringLiteral("?")});
}

void SqlServerTest::connectionDroppedMidFetch()
{
    // Connected before the fault is set, and apart from the shared connection, so only this line
    // is lost and only while rows are being fetched.
    const auto bulk = connectTo(QStringLiteral("acc_Bulk"), m_install);
    m_server->setFault(testsupport::TdsServer::Fault::DropMidResult);
    // An empty code matches every good, so the result is long enough to be cut off in the middle.
    const data::GoodsQuery all{data::goodsQuery(data::LookupKind::Code, QString())};
    QElapsedTimer timer;
    timer.start();
    QString message = QStringLiteral("<no failure>");
    try {
        data::fetchGoods(*bulk, all);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    // The failure must carry the driver's own text, and fetchGoods must not pass off the rows
    // received so far as a complete result.
    QVERIFY2(message.startsWith(QStringLiteral("[FreeTDS][SQL Server]")), qPrintable(message));
    // FreeTDS's text for a line closed (or reset) by the server.
    QVERIFY2(message.contains(QStringLiteral("Unexpected EOF from the server"))
                 || message.contains(QStringLiteral("Read from the server failed")),
             qPrintable(message));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));

    // The same look-up on a new connection reads every row.
    m_server->setFault(testsupport::TdsServer::Fault::None);
    // The same Connection object is opened again after its line was lost; it need not be replaced
    // by a new one.
    bulk->open();
    QCOMPARE(int(data::fetchGoods(*bulk, all).size()), bulkCount);
}

void SqlServerTest::serverSilentAfterLogin()
{
    // The wait for an answer is the installation's setting, shortened here to two seconds.
    const data::InstallSettings install = installSettings("odbc_attributes=TDS_Version=7.4;Timeout=2;");
    // Set before connecting: the login is still acknowledged, so connectTo succeeds and the
    // silence begins with the first query.
    m_server->setFault(testsupport::TdsServer::Fault::SilenceAfterLoginAck);
    const auto silent = connectTo(accountDatabase, install);
    QElapsedTimer timer;
    timer.start();
    QString message = QStringLiteral("<no failure>");
    try {
        data::fetchGoods(*silent, data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("0123")));
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    const qint64 elapsed = timer.elapsed();
    // Compared whole, so nothing may be added to the driver's message, for instance by the cancel
    // that also goes unanswered.
    QCOMPARE(message, QStringLiteral("[FreeTDS][SQL Server]Timeout expired"));
    // The time-out, then a cancel that is not answered either: twice the setting at most.
    QVERIFY2(elapsed >= 1900 && elapsed < 10000, qPrintable(QString::number(elapsed)));

    // The line is given up: the next query fails at once, and a new connection works.
    timer.restart();
    try {
        data::fetchGoods(*silent, data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("0123")));
        // QFAIL returns from the test, so the checks that follow are reached only when the query
        // was refused.
        QFAIL("a query on the abandoned line ran");
    } catch (const data::Failure &failure) {
        QVERIFY2(failure.message().startsWith(QStringLiteral("[FreeTDS][SQL Server]")), qPrintable(failure.message()));
    }
    // Less than the two-second setting, so the second query cannot have waited for another
    // time-out.
    QVERIFY2(timer.elapsed() < 1900, qPrintable(QString::number(timer.elapsed())));
    m_server->setFault(testsupport::TdsServer::Fault::None);
    // The server has to answer again before this, or the new login would be followed by the same
    // silence.
    silent->open();
    QCOMPARE(data::fetchGoods(*silent, data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("0123"))).size(),
             size_t(1));
}

void SqlServerTest::longResultStreamed()
{
    const auto bulk = connectTo(QStringLiteral("acc_Bulk"), m_install);
    // Every bulk good has 货品 in its name, so this search returns all of them.
    const std::vector<data::GoodsRow> rows = data::fetchGoods(*bulk, data::goodsQuery(data::LookupKind::Name, QStringLiteral("货品")));
    QCOMPARE(int(rows.size()), bulkCount);
    // Goods are numbered from 1 and rows from 0, so good i is looked for at i - 1. The samples lie
    // at the start, just past 4096, in the middle and at the end, where a lost or doubled block of
    // rows would shift them.
    for (const int i : {1, 2, 4097, bulkCount / 2, bulkCount})
        QCOMPARE(QStringList(rows[size_t(i - 1)].begin(), rows[size_t(i - 1)].end()), testsupport::bulkGoodsRow(i));
}

void SqlServerTest::chineseAccountSetOpens()
{
    // A Chinese database name reaches FreeTDS through the wide call, intact; its narrow call
    // would read the text as Latin-1. The set opens and its goods come back.
    std::unique_ptr<data::Connection> connection = connectTo(QStringLiteral("acc_总店"), m_install);
    // The query is made without a connection and given one afterwards, unlike the other tests,
    // which pass it to the constructor.
    data::Query query;
    query.setConnection(connection.get());
    query.setSql(QStringLiteral("select count(*) from l_goods"));
    query.open();
    QVERIFY(query.text(0).toInt() > 0);
}

// Nothing here needs a window, so the tests run with a core application only and no display.
QTEST_GUILESS_MAIN(SqlServerTest)
#include "tst_sqlserver.moc"
