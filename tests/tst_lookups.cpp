// The five goods look-ups against an account set on the SQLite ODBC driver, registered under
// the suite's driver name "SQL Server": what each finds and how its rows read.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(data::LookupKind)

namespace {

// Goods with the faults found in real account sets: a NULL code, codes and names with
// trailing blanks, an ideographic space, a unit without a row, a brand without a row, NULL
// prices, and texts with quotes and LIKE wildcards.
const char *const fixtureRows =
    "insert into l_brand values (1, '康师傅'), (2, '农夫山泉  ');"
    "insert into l_goodsunit values (1, '瓶  ', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
    "insert into l_goodsunit values (2, '袋', NULL, NULL, NULL, NULL, NULL, NULL);"
    "insert into l_goodsunit values (3, '箱', 12.3456, -1.5, 0, 1234567.891, 0.005, 99.999);"
    "insert into l_goods values (1, 'A001  ', '冰红茶  ', ' 红茶', '500ml ', '6901234567892 ', 1, 1);"
    "insert into l_goods values (2, NULL, '无编码货品', NULL, NULL, '0123', 2, 1);"
    "insert into l_goods values (3, 'A003', '　全角空格　', '空格', '1×12', '123', 1, 99);"
    "insert into l_goods values (4, 'A004', '没有单位行', '无单位', '', '6900000000004', 77, 1);"
    "insert into l_goods values (5, 'B%01', '百分之百果汁', '果汁', '1L', '69''01', 3, 2);"
    "insert into l_goods values (6, 'B_02', 'O''Neil \"原味\" 薯片', '薯片', '70g', 'x\"y', 1, NULL);"
    "insert into l_goods values (7, 'AB01', 'select * from l_goods', '', '', '', 1, 1);"
    "insert into p_order values (1, 'CG-001'), (2, 'SAME-01');"
    "insert into p_ORDERDETAIL values (1, 1), (1, 3), (1, 1), (1, 4), (2, 5), (3, 6);"
    "insert into s_order values (1, 'SAME-01'), (2, 'XS-001');"
    "insert into s_ORDERDETAIL values (1, 6), (2, 1);";

} // namespace

class LookupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { QLocale::setDefault(QLocale::c()); }

    void findsItsOwnRows_data();
    void findsItsOwnRows();
    void rowsReadAsTheListShowsThem_data();
    void rowsReadAsTheListShowsThem();
    void typedTextIsSearchedNeverRun_data();
    void typedTextIsSearchedNeverRun();

private:
    std::vector<data::GoodsRow> lookUp(data::LookupKind kind, const QString &text);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<data::Connection> m_connection;
};

void LookupsTest::initTestCase()
{
    QVERIFY2(!testsupport::OdbcRegistry::sqliteDriver().isEmpty(), "the SQLite ODBC driver is not installed");
    m_file = m_dir.filePath(QStringLiteral("acc_Shop"));
    QCOMPARE(testsupport::sqliteExec(m_file, testsupport::accountSetSchema() + QString::fromUtf8(fixtureRows)),
             QString());
    m_connection = std::make_unique<data::Connection>();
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
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");  // the captions found, in any order

    using K = data::LookupKind;
    QTest::newRow("barcode 0123") << K::Barcode << "0123" << QStringList{""};
    QTest::newRow("barcode 123 is not 0123") << K::Barcode << "123" << QStringList{"A003"};
    QTest::newRow("barcode with its trailing blanks as stored") << K::Barcode << "6901234567892 " << QStringList{"A001  "};
    QTest::newRow("barcode without the stored blank") << K::Barcode << "6901234567892" << QStringList{};
    QTest::newRow("barcode of goods without a unit row") << K::Barcode << "6900000000004" << QStringList{};
    QTest::newRow("barcode with an apostrophe") << K::Barcode << "69'01" << QStringList{"B%01"};
    QTest::newRow("barcode with a double quote") << K::Barcode << "x\"y" << QStringList{"B_02"};
    QTest::newRow("code part") << K::Code << "A0" << QStringList{"A001  ", "A003"};
    QTest::newRow("code: % matches all goods with a unit") << K::Code << "%"
                                                           << QStringList{"A001  ", "A003", "B%01", "B_02", "AB01"};
    QTest::newRow("code: _ matches one character") << K::Code << "B_0" << QStringList{"B%01", "B_02"};
    QTest::newRow("code: blanks around are searched") << K::Code << " A0" << QStringList{};
    QTest::newRow("code: trailing blanks stored") << K::Code << "001 " << QStringList{"A001  "};
    QTest::newRow("name part") << K::Name << "红茶" << QStringList{"A001  "};
    QTest::newRow("name with an ideographic space") << K::Name << "　" << QStringList{"A003"};
    QTest::newRow("name with an apostrophe") << K::Name << "O'Neil" << QStringList{"B_02"};
    QTest::newRow("name with double quotes") << K::Name << "\"原味\"" << QStringList{"B_02"};
    QTest::newRow("name of goods without a unit row") << K::Name << "没有单位行" << QStringList{};
    QTest::newRow("purchase order: same goods twice, unit-less line dropped")
        << K::PurchaseOrder << "CG-001" << QStringList{"A001  ", "A001  ", "A003"};
    QTest::newRow("purchase order sharing its number with a sales order")
        << K::PurchaseOrder << "SAME-01" << QStringList{"B%01"};
    QTest::newRow("sales order sharing its number with a purchase order")
        << K::SalesOrder << "SAME-01" << QStringList{"B_02"};
    QTest::newRow("a purchase number is no sales number") << K::SalesOrder << "CG-001" << QStringList{};
    QTest::newRow("order number as a pattern is not matched") << K::PurchaseOrder << "CG%" << QStringList{};
}

void LookupsTest::findsItsOwnRows()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);

    QStringList found;
    for (const data::GoodsRow &row : lookUp(kind, text))
        found << row[0];
    found.sort();
    codes.sort();
    QCOMPARE(found, codes);
}

void LookupsTest::rowsReadAsTheListShowsThem_data()
{
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("row");

    using K = data::LookupKind;
    const QStringList iceTea{"A001  ", "冰红茶", "红茶", "500ml", "瓶", "3.00", "康师傅", "6901234567892",
                             "2.50", "2.40", "2.30", "2.20", "2.10"};
    QTest::newRow("trailing blanks kept in the code only") << K::Barcode << "6901234567892 " << iceTea;
    QTest::newRow("the order family gives the same row") << K::SalesOrder << "XS-001" << iceTea;
    QTest::newRow("NULL code, texts and prices")
        << K::Barcode << "0123"
        << QStringList{"", "无编码货品", "", "", "袋", "0.00", "康师傅", "0123", "0.00", "0.00", "0.00", "0.00", "0.00"};
    QTest::newRow("ideographic spaces kept, missing brand row empty")
        << K::Code << "A003"
        << QStringList{"A003", "　全角空格　", "空格", "1×12", "瓶", "3.00", "", "123", "2.50", "2.40", "2.30", "2.20", "2.10"};
    QTest::newRow("prices rounded to two decimals")
        << K::PurchaseOrder << "SAME-01"
        << QStringList{"B%01", "百分之百果汁", "果汁", "1L", "箱", "12.35", "农夫山泉", "69'01",
                       "-1.50", "0.00", "1234567.89", "0.01", "100.00"};
}

void LookupsTest::rowsReadAsTheListShowsThem()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, row);

    const std::vector<data::GoodsRow> rows = lookUp(kind, text);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(QStringList(rows[0].begin(), rows[0].end()), row);
}

void LookupsTest::typedTextIsSearchedNeverRun_data()
{
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    using K = data::LookupKind;
    const QString drop = QStringLiteral("x'; drop table l_goods; --");
    const QString always = QStringLiteral("' or '1'='1");
    const std::pair<K, const char *> kinds[] = {{K::Barcode, "barcode"}, {K::Code, "code"}, {K::Name, "name"},
                                                {K::PurchaseOrder, "purchase"}, {K::SalesOrder, "sales"}};
    for (const auto &[kind, name] : kinds) {
        QTest::addRow("%s: drop table", name) << kind << drop << 0;
        QTest::addRow("%s: always true", name) << kind << always << 0;
    }
    // A statement as text is searched like any other text.
    QTest::newRow("name holding a statement") << K::Name << "select * from" << 1;
}

void LookupsTest::typedTextIsSearchedNeverRun()
{
    QFETCH(data::LookupKind, kind);
    QFETCH(QString, text);
    QFETCH(int, found);

    QCOMPARE(int(lookUp(kind, text).size()), found);
    QCOMPARE(int(lookUp(data::LookupKind::Code, QStringLiteral("%")).size()), 5);
}

QTEST_GUILESS_MAIN(LookupsTest)
#include "tst_lookups.moc"
