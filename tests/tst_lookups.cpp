// The five goods look-ups against an account set on the SQLite ODBC driver, registered under
// the suite's driver name "SQL Server": what each finds and how its rows read.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>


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
    QCOMPARE(testsupport::sqliteExec(m_file, testsupport::accountSetSchema() + testsupport::lookupFixtureRows()),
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
    QCOMPARE(int(lookUp(data::LookupKind::Code, QStringLiteral("%")).size()), 5);
}

QTEST_GUILESS_MAIN(LookupsTest)
#include "tst_lookups.moc"
