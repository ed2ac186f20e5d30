// A large look-up, on 100,000 and 1,000,000 goods (or the counts given as arguments): the
// window's fill to the last row and the command line's CSV, beside a plain SQLFetch/SQLGetData
// read of the same SQL, for the SQLite ODBC driver and for psqlODBC (whole result, and with
// its streaming cursor). It prints the median times, their ratio to the plain read, the time
// to the first rows, the peak memory and the bytes the list holds per row. It asserts nothing.
#include "LookupBench.h"

#include "data/ConnectionText.h"
#include "data/GoodsQueries.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/SqliteFile.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

QList<int> goodsCounts(const QStringList &arguments)
{
    QList<int> counts;
    for (int i = 1; i < arguments.size(); ++i)
        if (const int n = arguments.at(i).toInt(); n > 0)
            counts << n;
    return counts.isEmpty() ? QList<int>{100000, 1000000} : counts;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registered before the first ODBC call: the driver manager reads it once.
    testsupport::OdbcRegistry registry;
    if (testsupport::OdbcRegistry::sqliteDriver().isEmpty()) {
        std::fprintf(stderr, "bench_fill: the SQLite ODBC driver is not installed\n");
        return 1;
    }
    // The name look-up with the pattern "%", which every goods name matches.
    data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QString());
    query.binds = QStringList{QStringLiteral("%")};
    std::unique_ptr<testsupport::PgServer> pg;
    if (testsupport::PgServer::available())
        pg = std::make_unique<testsupport::PgServer>();
    else
        std::printf("fill: PostgreSQL is not installed; psqlODBC not measured\n");

    for (const int goodsCount : goodsCounts(app.arguments())) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench_fill.db"));
        if (QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/make_demo"),
                              {QStringLiteral("--bench"), QString::number(goodsCount), file})
            != 0) {
            std::fprintf(stderr, "bench_fill: make_demo failed\n");
            return 1;
        }
        std::printf("fill: %d goods\n", goodsCount);
        bench::measureLookup({QStringLiteral("SQLite ODBC"),
                              data::suiteConnectionText(QStringLiteral("SQLite3"), QStringLiteral("127.0.0.1"), file,
                                                        QStringLiteral("sa"), QString(), QStringLiteral("NoCreat=1;")),
                              false},
                             query);
        if (!pg)
            continue;
        const QString database = QStringLiteral("acc_bench%1").arg(goodsCount);
        pg->createDatabase(database);
        const QString failed = pg->exec(database, testsupport::accountSetSchema() + QStringLiteral(
            "insert into l_brand values (1, '康师傅'), (2, '统一');"
            "insert into l_goodsunit select u, '瓶', 3 + u, 2.5, 2.4, 2.3, 2.2, 2.1 from generate_series(1, 50) u;"
            "insert into l_goods select g, 'G' || g, '货品名称' || g, '品' || g, '500ml', (6900000000000 + g)::text,"
            " 1 + g % 50, 1 + g % 2 from generate_series(1, %1) g;").arg(goodsCount));
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "bench_fill: %s\n", failed.toLocal8Bit().constData());
            return 1;
        }
        const auto postgres = [&](const QString &attributes) {
            return data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"), database,
                                             pg->user(), pg->password(),
                                             QStringLiteral("Port=%1;").arg(pg->port()) + attributes);
        };
        bench::measureLookup({QStringLiteral("psqlODBC"), postgres(QString()), false}, query);
        bench::measureLookup({QStringLiteral("psqlODBC, UseDeclareFetch=1;Fetch=2000"),
                              postgres(QStringLiteral("UseDeclareFetch=1;Fetch=2000;")), true},
                             query);
    }
    return 0;
}
