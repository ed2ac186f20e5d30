/*
 * Times, against a database opened through the SQLite driver, seven ways of walking the same goods
 * query and then the filling of the goods list. Every pass opens a fresh query on the one shared
 * connection and steps it to the end, so the passes differ just in what they do with each row. The
 * list is then filled from that same query and painted, on a single running timer.
 */
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "testsupport/OdbcRegistry.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The name "SQL Server" is bound to the SQLite driver here, so the connection text below,
    // which asks for that name, reaches the database given as the first argument.
    testsupport::OdbcRegistry registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    const QString text = data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[1]),
                                                   QStringLiteral("sa"), QString(), QStringLiteral("NoCreat=1;"));
    data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QString());
    query.binds = QStringList{QStringLiteral("%")};
    data::Connection connection; connection.setConnectionText(text); connection.open();
    // Mode 0 only steps through the rows and is the base to subtract from the others. Modes 2 and
    // 3 do identical work, so their difference shows the noise; mode 5 less mode 6 is roughly the
    // cost of priceText.
    for (int mode = 0; mode < 7; ++mode) {
        QElapsedTimer t; t.start();
        data::Query q(&connection); q.setSql(query.sql); for (auto &b : query.binds) q.addBindValue(b);
        q.open();
        const data::GoodsRowReader reader(q);
        std::vector<data::GoodsRow> rows;
        qint64 n = 0;
        for (; !q.atEnd(); q.next()) {
            if (mode == 1) { for (int c = 0; c < 13; ++c) n += q.text(c).size(); }
            if (mode == 2 || mode == 3) rows.push_back(reader.read());
            if (mode == 4) { data::GoodsRow r; for (int c = 0; c < 13; ++c) r[c] = q.text(c); rows.push_back(std::move(r)); }
            if (mode == 5) { for (int c = 7; c < 13; ++c) n += data::priceText(q.number(c)).size(); }
            if (mode == 6) { for (int c = 7; c < 13; ++c) n += q.number(c); }
        }
        std::printf("mode %d: %.1f ms\n", mode, t.nsecsElapsed() / 1e6);
    }
    ui::GoodsListView view; view.resize(1235, 600); view.show(); QLabel info; ui::GoodsFiller filler;
    QElapsedTimer t; t.start();
    data::Query qryZT(&connection);
    filler.fill(qryZT, connection, query, *view.goodsModel(), &view, &info);
    std::printf("fill: %.1f ms\n", t.nsecsElapsed() / 1e6);
    view.grab();
    // The timer was not restarted, so this figure includes the fill printed above.
    std::printf("fill+grab: %.1f ms\n", t.nsecsElapsed() / 1e6);
    if (argc > 2) for (int i = 0; i < 5; ++i) { data::Query q2(&connection); filler.fill(q2, connection, query, *view.goodsModel(), &view, &info); }
}
