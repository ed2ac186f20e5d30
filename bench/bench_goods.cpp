// Goods list benchmark on a generated account set of 100,000 goods, read through the SQLite
// ODBC driver: the plain ODBC loop as the yardstick, our look-up into the list up to its
// first paint, the naive item-by-item QTreeWidget, and the sorts of both lists.
// It prints its figures and asserts nothing about time.
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/OdbcBaseline.h"
#include "testsupport/OdbcRegistry.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int goodsCount = 100000;

/// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

/// The best of @p runs timings of @p work, in ms; @p prepare runs untimed before each.
double bestOf(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Registered before the first ODBC call: the driver manager reads it once.
    testsupport::OdbcRegistry registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    if (testsupport::OdbcRegistry::sqliteDriver().isEmpty()) {
        std::fprintf(stderr, "bench_goods: the SQLite ODBC driver is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench_goods.db"));
    const int made = QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/make_demo"),
                                       {QStringLiteral("--bench"), QString::number(goodsCount), file});
    if (made != 0) {
        std::fprintf(stderr, "bench_goods: make_demo failed\n");
        return 1;
    }
    const QString text = data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), file,
                                                   QStringLiteral("sa"), QString(), QStringLiteral("NoCreat=1;"));
    // The name look-up with the pattern "%", which every goods name matches.
    data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QString());
    query.binds = QStringList{QStringLiteral("%")};
    const int runs = 3;

    // Warms the file cache and the driver.
    const qint64 rows = data::plainOdbcScan(text, query.sql, query.binds);
    std::printf("goods: %lld rows x %d columns\n", rows, data::goodsColumnCount);

    const double baseline = bestOf(runs, [] {}, [&] { data::plainOdbcScan(text, query.sql, query.binds); });
    std::printf("goods: baseline plain ODBC scan: %.1f ms\n", baseline);

    // Ours: connect, query, convert, fill the model, first paint of the list.
    ui::GoodsListView view;
    view.resize(1235, 600);
    view.show();
    QLabel info;
    ui::GoodsFiller filler;
    const double rssBefore = statusMegabytes("VmRSS");
    const double ours = bestOf(
        runs, [&] { view.goodsModel()->replaceRows(data::GoodsRows()); },
        [&] {
            data::Connection connection;
            connection.setConnectionText(text);
            connection.open();
            data::Query qryZT(&connection);
            filler.fill(qryZT, connection, query, *view.goodsModel(), &view, &info);
            view.grab();
        });
    const double peak = statusMegabytes("VmHWM") - rssBefore;
    std::printf("goods: our look-up into the list, first paint included: %.1f ms (%d rows)\n", ours,
                view.goodsModel()->rowCount());
    std::printf("goods: peak memory of our look-up: %.1f MB above the %.1f MB before it (goal < 150 MB)\n",
                peak, rssBefore);

    // Ours, sorted by the name (text) and by the sales price (number).
    auto reload = [&] {
        data::Connection connection;
        connection.setConnectionText(text);
        connection.open();
        data::Query qryZT(&connection);
        filler.fill(qryZT, connection, query, *view.goodsModel(), &view, &info);
    };
    const double oursSortText = bestOf(runs, reload, [&] { view.goodsModel()->sortByColumn(1, true); });
    const double oursSortPrice = bestOf(runs, reload, [&] { view.goodsModel()->sortByColumn(5, false); });
    view.goodsModel()->replaceRows(data::GoodsRows());
    view.hide();

    // The naive design: a QTreeWidget filled item by item with updates disabled.
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(data::goodsColumnCount);
    tree->setHeaderLabels(data::goodsColumnCaptions());
    tree->setRootIsDecorated(false);
    tree->resize(1235, 600);
    tree->show();
    auto treeFill = [&] {
        data::Connection connection;
        connection.setConnectionText(text);
        connection.open();
        data::Query q(&connection);
        q.setSql(query.sql);
        for (const QString &value : query.binds)
            q.addBindValue(value);
        q.open();
        data::GoodsRowReader reader(q);
        tree->setUpdatesEnabled(false);
        for (; !q.atEnd(); q.next()) {
            const data::GoodsRow row = reader.readRow();
            auto *item = new QTreeWidgetItem;
            for (int c = 0; c < data::goodsColumnCount; ++c)
                item->setText(c, row[size_t(c)]);
            tree->addTopLevelItem(item);
        }
        tree->setUpdatesEnabled(true);
        tree->grab();
    };
    const double naive = bestOf(runs, [&] { tree->clear(); }, treeFill);
    std::printf("goods: QTreeWidget filled item by item, first paint included: %.1f ms (%d rows)\n", naive,
                tree->topLevelItemCount());
    const double treeSortText = bestOf(runs, [&] { tree->clear(); treeFill(); },
                                       [&] { tree->sortItems(1, Qt::DescendingOrder); });
    const double treeSortPrice = bestOf(runs, [&] { tree->clear(); treeFill(); },
                                        [&] { tree->sortItems(5, Qt::AscendingOrder); });

    std::printf("goods: sort by name: ours %.1f ms, QTreeWidget %.1f ms\n", oursSortText, treeSortText);
    std::printf("goods: sort by sales price: ours %.1f ms, QTreeWidget %.1f ms\n", oursSortPrice, treeSortPrice);
    std::printf("goods: ours / baseline: %.2f (goal <= 1.5)\n", ours / baseline);
    std::printf("goods: QTreeWidget / ours, fill: %.2f (goal >= 4)\n", naive / ours);
    std::printf("goods: QTreeWidget / ours, sort by name: %.2f (goal >= 3.5)\n", treeSortText / oursSortText);
    std::printf("goods: QTreeWidget / ours, sort by price: %.2f (goal >= 3.5)\n", treeSortPrice / oursSortPrice);
    return 0;
}
