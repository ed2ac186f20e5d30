// The five goods look-ups against an account set on the SQLite ODBC driver, registered under
// the suite's driver name "SQL Server": what each finds and how its rows read.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsCsv.h"
#include "data/GoodsRow.h"
#include "data/GoodsRows.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>


// Runs the goods look-ups end to end: goodsQuery builds the query, an ODBC connection runs it, and
// the rows come back as display texts. The registry has to stand before a connection opens, and
// initTestCase then fills one SQLite file and opens the shared connection that lookUp uses. Tests
// that need damaged or binary values create a file and a connection of their own, so the shared
// rows stay as they were. The CSV tests need no database and pass cells straight to the writers.
class LookupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before every test row, so number texts such as 3.00 do not depend on the machine's
    // locale or on a test that ran earlier.
    void init() { QLocale::setDefault(QLocale::c()); }

    void findsItsOwnRows_data();
    void findsItsOwnRows();
    void rowsReadAsTheListShowsThem_data();
    void rowsReadAsTheListShowsThem();
    void typedTextIsSearchedNeverRun_data();
    void typedTextIsSearchedNeverRun();
    void csvLineAsTheListShowsIt_data();
    void csvLineAsTheListShowsIt();
    void unreadableValueNamedAndTheRestKept_data();
    void unreadableValueNamedAndTheRestKept();
    void binaryBarcodeIsNoText();

private:
    std::vector<data::GoodsRow> lookUp(data::LookupKind kind, const QString &text);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    QTemporaryDir m_dir;
    QString m_file;
    // Declared last and therefore destroyed first: the connection closes before the folder with
    // its database file and the driver registration go away.
    std::unique_ptr<data::Connection> m_connection;
};

void LookupsTest::initTestCase()
{
    // A failure in initTestCase makes Qt Test leave out the other tests, so a missing driver is
    // reported once and not by every row.
    QVERIFY2(!testsupport::OdbcRegistry::sqliteDriver().isEmpty(), "the SQLite ODBC driver is not installed");
    m_file = m_dir.filePath(QStringLiteral("acc_Shop"));
    // sqliteExec returns the error text, which is empty on success; comparing it puts the SQL
    // error into the test's output.
    QCOMPARE(testsupport::sqliteExec(m_file, testsupport::accountSetSchema() + testsupport::lookupFixtureRows()),
             QString());
    m_connection = std::make_unique<data::Connection>();
    // The file path takes the place of the database name. NoCreat keeps the driver from creating a
    // missing file, so a wrong path fails on opening and does not look like an empty account set.
    m_connection->setConnectionText(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                              m_file, QStringLiteral("sa"), QString(),
                                                              QStringLiteral("NoCreat=1;")));
    m_connection->open();
}

std::vector<data::GoodsRow> LookupsTest::lookUp(data::LookupKind kind, const QString &text)
{
    return data::fetchGoods(*m_connection, data::goodsQuery(kind, text));
}

void LookupsTest::findsItsOwnRows_data()
{
    testsupport::addLookupFindsData(testsupport::LookupEngine::Sqlite);
}

void LookupsTest::findsItsOwnRows()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);

    QStringList found;
    for (const data::GoodsRow &row : lookUp(kind, text))
        found << row[0];
    // Both lists are sorted because this test is about which goods are found, not about their
    // order. Duplicates remain and would show.
    found.sort();
    codes.sort();
    QCOMPARE(found, codes);
}

void LookupsTest::rowsReadAsTheListShowsThem_data()
{
    testsupport::addLookupRowData();
}

void LookupsTest::rowsReadAsTheListShowsThem()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, row);

    const std::vector<data::GoodsRow> rows = lookUp(kind, text);
    // Stops the row unless there is exactly one result, so rows[0] below exists.
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(QStringList(rows[0].begin(), rows[0].end()), row);
}

void LookupsTest::typedTextIsSearchedNeverRun_data()
{
    testsupport::addLookupSearchedData();
}

void LookupsTest::typedTextIsSearchedNeverRun()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(int, found);

    QCOMPARE(int(lookUp(kind, text).size()), found);
    // A second look-up must still give five goods. Typed text that had run as SQL and removed or
    // added such rows would change this number.
    QCOMPARE(int(lookUp(data::LookupKind::Code, QStringLiteral("%")).size()), 5);
}

void LookupsTest::csvLineAsTheListShowsIt_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QByteArray>("line");

    // 13 cells give 12 commas; empty cells are written as nothing between them, without quotes.
    const QStringList plain = {"A001", "冰红茶", "", "", "", "3.00", "", "", "", "", "", "", ""};
    QTest::newRow("plain") << plain << QByteArray("A001,冰红茶,,,,3.00,,,,,,,\r\n");
    QStringList quoted = plain;
    // The comma and the double quotes make the cell quoted, and inner double quotes are doubled.
    // The apostrophe needs nothing.
    quoted[1] = QStringLiteral("O'Neil \"原味\", 薯片");
    QTest::newRow("quote and comma") << quoted << QByteArray("A001,\"O'Neil \"\"原味\"\", 薯片\",,,,3.00,,,,,,,\r\n");
    QStringList blanks = plain;
    // Blanks at the ends also cause quoting, so that a reader does not trim them. A line break
    // stays inside the quotes as it is.
    blanks[0] = QStringLiteral(" A001 ");
    blanks[2] = QStringLiteral("两\r\n行");
    QTest::newRow("blanks and line break") << blanks << QByteArray("\" A001 \",冰红茶,\"两\r\n行\",,,3.00,,,,,,,\r\n");
    QStringList astral = plain;
    // This character takes two UTF-16 units but must come out as a single UTF-8 sequence of four
    // bytes, not as two separately converted halves.
    astral[1] = QString::fromUcs4(U"𠀀茶");
    QTest::newRow("beyond the BMP") << astral << QByteArray("A001,\xf0\xa0\x80\x80茶,,,,3.00,,,,,,,\r\n");
}

void LookupsTest::csvLineAsTheListShowsIt()
{
    QFETCH(QStringList, row);
    QFETCH(QByteArray, line);

    data::GoodsCells cells(data::goodsColumnCount);
    for (int c = 0; c < data::goodsColumnCount; ++c)
        cells.texts[c] = row.at(c);
    // Text already in the buffer shows that the function appends and leaves what came before
    // untouched.
    QByteArray written("before;");
    data::appendGoodsCsvLine(written, cells);
    QCOMPARE(written, "before;" + line);
    // The same line as the whole-row form writes it.
    data::GoodsRow whole;
    // std::copy does not check the target's size, so a test row must not have more cells than a
    // GoodsRow.
    std::copy(row.cbegin(), row.cend(), whole.begin());
    QCOMPARE(data::goodsCsvLine(whole).toUtf8(), line);
}

// A barcode column that holds bytes (BLOB here, varbinary or bytea elsewhere) comes from the
// driver as its notation of them ("X'0102'"), which would print as a barcode of that text: the
// cell is unreadable instead, naming the goods, and the goods cannot be printed.
void LookupsTest::binaryBarcodeIsNoText()
{
    const QString file = m_dir.filePath(QStringLiteral("acc_Blob"));
    QString schema = testsupport::accountSetSchema();
    // replace does nothing when it finds no match. If the schema's wording changed, the column
    // would stay text and the test would no longer try a blob; this check reports that.
    QVERIFY(schema.contains(QStringLiteral("barcode varchar(40)")));
    schema.replace(QStringLiteral("barcode varchar(40)"), QStringLiteral("barcode blob"));
    QCOMPARE(testsupport::sqliteExec(file, schema + QStringLiteral(
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'C001', '绿茶', '', '', X'36393031', 1, NULL);"
        "insert into l_goods values (2, 'C002', '红茶', '', '', NULL, 1, NULL);")),
             QString());
    data::Connection connection;
    connection.setConnectionText(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                           file, QStringLiteral("sa"), QString(),
                                                           QStringLiteral("NoCreat=1;")));
    connection.open();
    QVector<data::UnreadableCell> cells;
    qint64 count = 0;
    const data::GoodsRows rows =
        data::fetchGoodsRows(connection, data::goodsQuery(data::LookupKind::Code, QStringLiteral("C")), &cells, &count);
    QCOMPARE(rows.size(), qsizetype(2));
    // The order of the two rows is not assumed: whichever holds C001 is the blob row, and 1 - blob
    // is the other.
    const int blob = rows.text(0, 0) == QLatin1String("C001") ? 0 : 1;
    QCOMPARE(rows.text(blob, 7), QString());
    // Each column has its bit in the mask: column 7, the barcode, gives 1 << 7 = 128. An exact
    // comparison also shows that no other cell was marked.
    QCOMPARE(rows.unreadable(blob), 1u << 7);
    QCOMPARE(rows.unreadable(1 - blob), 0u);  // NULL is no value: the goods has no barcode
    QCOMPARE(count, qint64(1));
    QCOMPARE(cells.first().code, QStringLiteral("C001"));
    QCOMPARE(cells.first().column, 7);
}

void LookupsTest::unreadableValueNamedAndTheRestKept_data()
{
    QTest::addColumn<QString>("value");   // the SQL of the sales price of goods C002
    QTest::addColumn<QString>("quoted");  // how the message quotes it

    QTest::newRow("text") << QStringLiteral("'abc'") << QStringLiteral("abc");
    QTest::newRow("blob") << QStringLiteral("X'00FF'") << QString();
    QTest::newRow("not a number") << QStringLiteral("'NaN'") << QStringLiteral("NaN");
    // 500000 zero bytes give 1000000 hex digits, so the value has 1000002 characters and the final
    // x keeps it from being a number. The quoted form is cut to 40 characters, the 9 and 39 zeros,
    // followed by an ellipsis.
    QTest::newRow("1 MB") << QStringLiteral("'9' || substr(hex(zeroblob(500000)), 1, 1000000) || 'x'")
                          << QStringLiteral("9") + QString(39, u'0') + u'…';
}

void LookupsTest::unreadableValueNamedAndTheRestKept()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);

    // The row's name goes into the file name, so each row gets a fresh database; "not a number"
    // becomes acc_Bad_not_a_number.
    const QString file = m_dir.filePath(QStringLiteral("acc_Bad_%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    // The value is put into unit 2 as SQL, and C002 alone uses that unit. C001 and C003 use unit 1
    // with its good price, so any damage to them would come from the reading.
    QCOMPARE(testsupport::sqliteExec(file, testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goodsunit values (2, '箱', %1, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'C001', '绿茶', '', '', '6901234567892', 1, NULL);"
        "insert into l_goods values (2, 'C002', '坏价格', '', '', '6901234567892', 2, NULL);"
        "insert into l_goods values (3, 'C003', '红茶', '', '', '6901234567892', 1, NULL);").arg(value)),
             QString());
    data::Connection connection;
    connection.setConnectionText(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                           file, QStringLiteral("sa"), QString(),
                                                           QStringLiteral("NoCreat=1;")));
    connection.open();

    QVector<data::UnreadableCell> cells;
    qint64 count = 0;
    const data::GoodsRows rows =
        data::fetchGoodsRows(connection, data::goodsQuery(data::LookupKind::Code, QStringLiteral("C")), &cells, &count);
    QCOMPARE(rows.size(), qsizetype(3));
    // Stays -1 if C002 is missing from the result; the check after the loop then fails before it
    // is used as an index.
    int bad = -1;
    for (int i = 0; i < 3; ++i) {
        if (rows.text(i, 0) == QLatin1String("C002")) {
            bad = i;
            continue;
        }
        QCOMPARE(rows.text(i, 5), QStringLiteral("3.00"));
        QCOMPARE(rows.unreadable(i), 0u);
    }
    QVERIFY(bad >= 0);
    // The bad cell shows empty, the rest of its row as read.
    QCOMPARE(rows.text(bad, 5), QString());
    QCOMPARE(rows.text(bad, 1), QStringLiteral("坏价格"));
    // This price comes from the same unit row as the bad one, so one unreadable value must not
    // empty its neighbours.
    QCOMPARE(rows.text(bad, 8), QStringLiteral("2.50"));
    // Column 5 is the sales price, so its bit is 1 << 5 = 32 and the others are clear.
    QCOMPARE(rows.unreadable(bad), 1u << 5);
    QCOMPARE(rows.unreadableCaptions(bad), QStringLiteral("“销售价格”"));

    QCOMPARE(count, qint64(1));
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first().code, QStringLiteral("C002"));
    QCOMPARE(cells.first().name, QStringLiteral("坏价格"));
    QCOMPARE(cells.first().column, 5);
    // The blob row leaves quoted empty, since how a driver writes bytes as text is not fixed here.
    if (!quoted.isEmpty())
        QCOMPARE(cells.first().value, quoted);
    const QString message = data::unreadableCellsMessage(cells, count, rows.captions());
    QVERIFY2(message.contains(QStringLiteral("C002 坏价格")) && message.contains(QStringLiteral("销售价格")),
             qPrintable(message));
    // Also holds for the value of a million characters: the message uses the shortened form and
    // stays fit for a dialog.
    QVERIFY2(message.size() < 300, qPrintable(message));
}

QTEST_GUILESS_MAIN(LookupsTest)
#include "tst_lookups.moc"
