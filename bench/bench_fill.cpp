// First rows at once: on 100,000 goods, the time from Enter (the fill starting on an open
// account connection) to the first rows painted in the list and to the last row in it, for
// the SQLite ODBC driver (plain, and with its step API) and for psqlODBC (whole result, and
// with its streaming cursor), beside a plain SQLFetch/SQLGetData read of the same rows and a
// read of every row into goods rows without a list, in the same run. It prints its figures and
// asserts nothing about time.
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/OdbcBaseline.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/SqliteFile.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int goodsCount = 100000;
const int runs = 5;

struct Source
{
    const char *title;
    QString connectionText;
};

struct Figures
{
    double plain = 1e300;
    double converted = 1e300;  ///< every row read into goods rows at once, no list
    double firstPainted = 1e300;
    double lastRow = 1e300;
    int rows = 0;
};

Figures measure(const Source &source, const data::GoodsQuery &query)
{
    Figures best;
    // Warms the file cache, the server and the driver.
    data::plainOdbcScan(source.connectionText, query.sql, query.binds);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer plain;
        plain.start();
        data::plainOdbcScan(source.connectionText, query.sql, query.binds);
        best.plain = std::min(best.plain, plain.nsecsElapsed() / 1e6);
    }

    for (int i = 0; i < runs; ++i) {
        data::Connection connection;
        connection.setConnectionText(source.connectionText);
        connection.open();
        QElapsedTimer all;
        all.start();
        const auto rows = data::fetchGoods(connection, query);
        best.converted = std::min(best.converted, all.nsecsElapsed() / 1e6);
    }

    {
        data::Connection connection;
        connection.setConnectionText(source.connectionText);
        connection.open();
        data::Query q(&connection);
        q.setSql(query.sql);
        for (const QString &b : query.binds)
            q.addBindValue(b);
        QElapsedTimer open;
        open.start();
        q.open();
        // A driver that reads the whole result when the query opens shows its first rows only
        // after this.
        std::printf("fill: %-34s the query's open alone %.1f ms\n", source.title, open.nsecsElapsed() / 1e6);
    }

    ui::GoodsListView view;
    view.resize(1235, 600);
    view.show();
    QLabel info;
    ui::GoodsFiller filler;
    for (int i = 0; i < runs; ++i) {
        view.goodsModel()->replaceRows(data::GoodsRows());
        data::Connection connection;
        connection.setConnectionText(source.connectionText);
        connection.open();
        data::Query qryZT(&connection);
        QEventLoop loop;
        QObject::connect(&filler, &ui::GoodsFiller::fillFinished, &loop, &QEventLoop::quit);

        QElapsedTimer enter;
        enter.start();
        filler.fill(qryZT, connection, query, *view.goodsModel(), &view, &info);
        // The list as it is painted when the look-up's handler has returned.
        view.grab();
        const double first = enter.nsecsElapsed() / 1e6;
        if (filler.isFilling())
            loop.exec();
        const double last = enter.nsecsElapsed() / 1e6;
        best.firstPainted = std::min(best.firstPainted, first);
        best.lastRow = std::min(best.lastRow, last);
        best.rows = view.goodsModel()->rowCount();
    }
    QElapsedTimer paint;
    paint.start();
    for (int i = 0; i < 10; ++i)
        view.grab();
    std::printf("fill: %-34s one paint of the full list %.1f ms\n", source.title, paint.nsecsElapsed() / 1e7);
    return best;
}

void report(const Source &source, const Figures &f, bool streaming)
{
    std::printf("fill: %-34s plain read %7.1f ms | read into rows %7.1f ms | first rows painted %7.1f ms | last row %7.1f ms (%d rows)\n",
                source.title, f.plain, f.converted, f.firstPainted, f.lastRow, f.rows);
    std::printf("fill: %-34s first / plain %.2f (goal %s) | last / plain %.2f (goal <= 1.10)\n", source.title,
                f.firstPainted / f.plain, streaming ? "first <= 50 ms" : "<= 0.50", f.lastRow / f.plain);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Registered before the first ODBC call: the driver manager reads it once.
    testsupport::OdbcRegistry registry;
    if (testsupport::OdbcRegistry::sqliteDriver().isEmpty()) {
        std::fprintf(stderr, "bench_fill: the SQLite ODBC driver is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench_fill.db"));
    if (QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/make_demo"),
                          {QStringLiteral("--bench"), QString::number(goodsCount), file})
        != 0) {
        std::fprintf(stderr, "bench_fill: make_demo failed\n");
        return 1;
    }
    // The name look-up with the pattern "%", which every goods name matches.
    data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QString());
    query.binds = QStringList{QStringLiteral("%")};

    const auto sqlite = [&file](const QString &attributes) {
        return data::suiteConnectionText(QStringLiteral("SQLite3"), QStringLiteral("127.0.0.1"), file,
                                         QStringLiteral("sa"), QString(), attributes);
    };
    const Source whole{"SQLite ODBC", sqlite(QStringLiteral("NoCreat=1;"))};
    const Source stepped{"SQLite ODBC, StepAPI=1", sqlite(QStringLiteral("NoCreat=1;StepAPI=1;"))};
    report(whole, measure(whole, query), false);
    report(stepped, measure(stepped, query), false);

    if (!testsupport::PgServer::available()) {
        std::printf("fill: PostgreSQL is not installed; psqlODBC not measured\n");
        return 0;
    }
    testsupport::PgServer pg;
    pg.createDatabase(QStringLiteral("acc_bench"));
    const QString failed = pg.exec(QStringLiteral("acc_bench"), testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_brand values (1, '康师傅'), (2, '统一');"
        "insert into l_goodsunit select u, '瓶', 3 + u, 2.5, 2.4, 2.3, 2.2, 2.1 from generate_series(1, 50) u;"
        "insert into l_goods select g, 'G' || g, '货品名称' || g, '品' || g, '500ml', (6900000000000 + g)::text,"
        " 1 + g % 50, 1 + g % 2 from generate_series(1, %1) g;").arg(goodsCount));
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "bench_fill: %s\n", failed.toLocal8Bit().constData());
        return 1;
    }
    const auto postgres = [&pg](const QString &attributes) {
        return data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("acc_bench"), pg.user(), pg.password(),
                                         QStringLiteral("Port=%1;").arg(pg.port()) + attributes);
    };
    const Source pgWhole{"psqlODBC", postgres(QString())};
    const Source pgStreaming{"psqlODBC, UseDeclareFetch=1;Fetch=2000", postgres(QStringLiteral("UseDeclareFetch=1;Fetch=2000;"))};
    report(pgWhole, measure(pgWhole, query), false);
    report(pgStreaming, measure(pgStreaming, query), true);
    return 0;
}
